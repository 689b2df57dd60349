// TfrmConfiguracoes: its values in and out, and its events.
#include "fiscal/ui/TfrmConfiguracoes.h"

#include "frame/ContextoAplicacao.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"
#include "frame/Operacao.h"
#include "frame/ui/GrupoOpcoes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QUrl>

namespace emissor {
namespace {

// Clears the selection first, so an id of 0, a non-numeric id or one not in the list leaves
// nothing chosen. Ids are compared as numbers, so "007" matches an item whose id is "7". The loop
// does not stop at the first match, so when ids repeat the last match wins.
void selecionaId(QComboBox* c, const QString& id) {
    c->setCurrentIndex(-1);
    const qint64 procurado = id.toLongLong();
    for (int i = 0; procurado > 0 && i < c->count(); ++i)
        if (c->itemData(i).toString().toLongLong() == procurado) c->setCurrentIndex(i);
}

// Rebuilds the list from scratch on each call, with each item's id as its data, then reselects the
// stored id.
void preencheContas(QComboBox* c, const QList<ItemContaCaixa>& itens, const QString& id) {
    c->clear();
    for (const ItemContaCaixa& i : itens) c->addItem(i.texto, i.id);
    selecionaId(c, id);
}

// The whole id of the chosen item; the stored one while the list was never filled.
QString idEscolhido(const QComboBox* c, const QString& anterior) {
    if (c->count() == 0) return anterior;
    // A filled list with nothing chosen stores "0", the same id that selecionaId treats as none.
    return c->currentIndex() < 0 ? QStringLiteral("0") : c->currentData().toString();
}

}  // namespace

// Only operator-driven signals mark a change (textEdited, activated, clicked), so the setText and
// setChecked calls in preenche do not count. Spin boxes and memos only offer signals that also
// fire on program changes. Their handlers therefore count only while the dialog is visible. Any
// mark set while showEvent fills the controls is overwritten at the end of showEvent.
void TfrmConfiguracoes::ligaAlteracoes() {
    const auto marca = [this] { m_alterado = true; };
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        connect(e, &QLineEdit::textEdited, this, marca);
        // Every line edit goes through eventFilter, where Enter moves to the next control.
        e->installEventFilter(this);
    }
    for (QComboBox* c : findChildren<QComboBox*>()) connect(c, &QComboBox::activated, this, marca);
    for (QCheckBox* c : findChildren<QCheckBox*>()) connect(c, &QCheckBox::clicked, this, marca);
    for (GrupoOpcoes* g : findChildren<GrupoOpcoes*>())
        connect(g, &GrupoOpcoes::itemEscolhido, this, marca);
    for (QSpinBox* s : findChildren<QSpinBox*>())
        connect(s, &QSpinBox::valueChanged, this, [this] {
            if (isVisible()) m_alterado = true;
        });
    for (QPlainTextEdit* p : {MemoCodVinc, MemoDanfeMensagem})
        connect(p, &QPlainTextEdit::textChanged, this, [this] {
            if (isVisible()) m_alterado = true;
        });
    // itemChanged also fires on program edits; preencheCSTCFOP blocks the grid's signals while it
    // fills, so only operator edits reach here.
    connect(DBGridCFOP, &QTableWidget::itemChanged, this, marca);
    // setText does not emit textEdited, so lower-casing the typed e-mail does not re-enter this
    // handler.
    connect(edtEmail, &QLineEdit::textEdited, this,
            [this](const QString& t) { edtEmail->setText(t.toLower()); });
}

// Reloads from the database on every show, so reopening the dialog discards edits that were never
// saved. If loading throws, the failure is only logged. In that case m_valores keeps its previous
// contents and the controls keep what they held.
void TfrmConfiguracoes::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    try {
        m_valores = m_edicao.carrega();
        preenche(m_valores);
    } catch (const std::exception& e) {
        GravaLog(QStringLiteral("Ocorreu um erro em frmConfiguracoes.formShow: ") +
                 QString::fromUtf8(e.what()));
    }
    // Done after the fill so the fill itself never counts as a change.
    m_alterado = EdicaoConfiguracoes::alteradoAoAbrir();
    // Every show starts on the first tab with the CNPJ field focused.
    PageControl->setCurrentIndex(0);
    edtCNPJ->setFocus();
}

void TfrmConfiguracoes::preenche(const ValoresConfiguracoes& v) {
    const std::pair<QLineEdit*, QString> textos[] = {{edtCNPJ, v.cnpj},
                                                     {edtIE, v.inscEst},
                                                     {edtRazaoSocial, v.razaoSocial},
                                                     {edtFantasia, v.nomeFantasia},
                                                     {edtEmail, v.email},
                                                     {edtTelefone, v.telefone},
                                                     {edtCEP, v.cep},
                                                     {edtMunicipio, v.cidade},
                                                     {edtLogradouro, v.logradouro},
                                                     {edtNumero, v.numero},
                                                     {edtComplemento, v.complemento},
                                                     {edtBairro, v.bairro},
                                                     {edtSATDLL, v.dll},
                                                     {edtCodAtivacao, v.codAtivacao},
                                                     {edtCSTPis, v.cstPIS},
                                                     {edtCSTCofins, v.cstCOFINS},
                                                     {LabelEditServidorDH1, v.servidorDH1},
                                                     {LabelEditServidorDH2, v.servidorDH2}};
    for (const auto& [campo, texto] : textos) campo->setText(texto);
    // Any regime other than SimplesNacional shows as option 1.
    rgCRT->defineItemIndex(v.regime == RegimeTributario::SimplesNacional ? 0 : 1);
    // A manufacturer missing from the list falls back to the first item: findData gives -1 and max
    // turns it into 0.
    ComboSATFabr->setCurrentIndex(std::max(0, ComboSATFabr->findData(v.fabricante)));
    MemoCodVinc->setPlainText(v.codVinc);
    chkPedeCPF->setChecked(v.pedirCPF);
    // A CFOP or version text not in its list gives index -1, leaving that combo with nothing
    // chosen.
    ComboCFOP->setCurrentIndex(ComboCFOP->findText(v.cfop));
    ComboVerDadosEnt->setCurrentIndex(ComboVerDadosEnt->findText(v.versaoDadosEnt));
    preencheCSTCFOP(v.cstCFOP);
    grpTipoDanfe->defineItemIndex(v.metodo);
    chkSelecionaImpressora->setChecked(v.selecionaImpressora);
    ModeloDanfeImpressa->defineItemIndex(v.modeloImpressao);
    spinExtratoLargura->setValue(v.largura);
    spinExtratoMargemEsquerda->setValue(v.margemEsquerda);
    spinExtratoMargemDireita->setValue(v.margemDireita);
    MemoDanfeMensagem->setPlainText(v.mensagemFinal);
    chkVendaLancarNoCaixa->setChecked(v.lancarNoCaixa);
    chkVendaAtribuiVendedor->setChecked(v.atribuiVendedor);
    chkVendaPedirNumOrca->setChecked(v.pedirNumOrca);
    chkVendaSomenteCartaoDinheiro->setChecked(v.somenteCartaoDinheiro);
    chkVendaAceitaCheque->setChecked(v.aceitaCheque);
    chkVendaPagamentoMisto->setChecked(v.pagamentoMisto);
    // Both calls read the controls, so they must come after the check boxes are set: the account
    // lists are filled only when the box is on, and visibilidades hides options based on the
    // current choices.
    lancarNoCaixa();
    visibilidades();
}

ValoresConfiguracoes TfrmConfiguracoes::le() const {
    ValoresConfiguracoes v = m_valores;
    v.cnpj = edtCNPJ->text();
    v.inscEst = edtIE->text();
    v.razaoSocial = edtRazaoSocial->text();
    v.nomeFantasia = edtFantasia->text();
    v.email = edtEmail->text();
    v.telefone = edtTelefone->text();
    v.cep = edtCEP->text();
    v.cidade = edtMunicipio->text();
    v.logradouro = edtLogradouro->text();
    v.numero = edtNumero->text();
    v.complemento = edtComplemento->text();
    v.bairro = edtBairro->text();
    // Only option 1 is Normal; no choice (-1) is saved as SimplesNacional, the same rule
    // tituloCSTCFOP uses for the titles.
    v.regime =
        rgCRT->itemIndex() == 1 ? RegimeTributario::Normal : RegimeTributario::SimplesNacional;
    v.fabricante = ComboSATFabr->currentData().toInt();
    v.dll = edtSATDLL->text();
    v.codAtivacao = edtCodAtivacao->text();
    // The linking signature is cut to 344 characters, whatever the memo holds.
    v.codVinc = MemoCodVinc->toPlainText().left(344);
    v.pedirCPF = chkPedeCPF->isChecked();
    v.cfop = ComboCFOP->currentText();
    v.cstCFOP = leCSTCFOP();
    v.cstPIS = edtCSTPis->text();
    v.cstCOFINS = edtCSTCofins->text();
    v.versaoDadosEnt = ComboVerDadosEnt->currentText();
    // No option chosen (-1) is saved as 0, as is done for modeloImpressao below.
    v.metodo = std::max(0, grpTipoDanfe->itemIndex());
    v.selecionaImpressora = chkSelecionaImpressora->isChecked();
    v.modeloImpressao = std::max(0, ModeloDanfeImpressa->itemIndex());
    v.largura = spinExtratoLargura->value();
    v.margemEsquerda = spinExtratoMargemEsquerda->value();
    v.margemDireita = spinExtratoMargemDireita->value();
    v.mensagemFinal = MemoDanfeMensagem->toPlainText();
    v.servidorDH1 = LabelEditServidorDH1->text();
    v.servidorDH2 = LabelEditServidorDH2->text();
    v.lancarNoCaixa = chkVendaLancarNoCaixa->isChecked();
    v.cx2 = idEscolhido(ComboCx2, m_valores.cx2);
    v.cx3 = idEscolhido(ComboCx3, m_valores.cx3);
    v.atribuiVendedor = chkVendaAtribuiVendedor->isChecked();
    v.pedirNumOrca = chkVendaPedirNumOrca->isChecked();
    v.somenteCartaoDinheiro = chkVendaSomenteCartaoDinheiro->isChecked();
    v.aceitaCheque = chkVendaAceitaCheque->isChecked();
    v.pagamentoMisto = chkVendaPagamentoMisto->isChecked();
    return v;
}

void TfrmConfiguracoes::preencheCSTCFOP(const QList<LinhaCSTCFOP>& linhas) {
    // Blocking keeps the fill from firing itemChanged, which would mark the form as changed.
    const QSignalBlocker bloqueio(DBGridCFOP);
    // Resetting to 0 first drops the old items before resizing. For example, 3 pairs give 4 rows,
    // with the last one empty.
    DBGridCFOP->setRowCount(0);
    // One empty row at the end takes a new pair.
    DBGridCFOP->setRowCount(int(linhas.size()) + 1);
    for (int i = 0; i < linhas.size(); ++i) {
        auto* cst = new QTableWidgetItem(linhas.at(i).cst);
        // The row's controle rides in the CST item's UserRole so leCSTCFOP can return it; rows
        // typed by the operator read back as 0.
        cst->setData(Qt::UserRole, linhas.at(i).controle);
        DBGridCFOP->setItem(i, 0, cst);
        DBGridCFOP->setItem(i, 1, new QTableWidgetItem(linhas.at(i).cfop));
    }
    tituloCSTCFOP();
}

// Returns every row, including the trailing empty row and half-filled rows, with 0 and empty text
// where a cell has no item. CST is cut to 3 characters and CFOP to 4; for example, "51021" is read
// as "5102".
QList<LinhaCSTCFOP> TfrmConfiguracoes::leCSTCFOP() const {
    QList<LinhaCSTCFOP> linhas;
    for (int i = 0; i < DBGridCFOP->rowCount(); ++i) {
        const QTableWidgetItem* cst = DBGridCFOP->item(i, 0);
        const QTableWidgetItem* cfop = DBGridCFOP->item(i, 1);
        linhas << LinhaCSTCFOP{cst ? cst->data(Qt::UserRole).toLongLong() : 0,
                               cst ? cst->text().left(3) : QString(),
                               cfop ? cfop->text().left(4) : QString()};
    }
    return linhas;
}

void TfrmConfiguracoes::tituloCSTCFOP() {
    // The same test le uses, so no regime choice titles the columns as Simples Nacional (CSOSN).
    const bool simples = rgCRT->itemIndex() != 1;
    LabelCSTCFOP->setText(simples ? QStringLiteral("Relação CSOSN -> CFOP")
                                  : QStringLiteral("Relação CST -> CFOP"));
    DBGridCFOP->setHorizontalHeaderLabels(
        {simples ? QStringLiteral("CSOSN") : QStringLiteral("CST"), QStringLiteral("CFOP")});
}

// The lists are filled, inside the "ListaCaixas" operation, only while the box is on: ComboCx2
// from contas() and ComboCx3 from caixas(). When the box is off, the combos keep their items and
// are only disabled, and le still reads them.
void TfrmConfiguracoes::lancarNoCaixa() {
    const bool ligado = chkVendaLancarNoCaixa->isChecked();
    if (ligado)
        ExecutaOperacao(QStringLiteral("ListaCaixas"), [this] {
            preencheContas(ComboCx2, m_edicao.contas(), m_valores.cx2);
            preencheContas(ComboCx3, m_edicao.caixas(), m_valores.cx3);
        });
    // The casts give the initializer list a single element type.
    for (QWidget* w : {static_cast<QWidget*>(ComboCx2), static_cast<QWidget*>(ComboCx3)})
        w->setEnabled(ligado);
}

void TfrmConfiguracoes::visibilidades() {
    // Method 1 hides the printed DANFE group.
    grpDanfeImpressa->setVisible(grpTipoDanfe->itemIndex() != 1);
    // "Card or cash only" hides the cheque and mixed-payment boxes. They keep their checked state,
    // and le still saves it.
    const bool outras = !chkVendaSomenteCartaoDinheiro->isChecked();
    chkVendaAceitaCheque->setVisible(outras);
    chkVendaPagamentoMisto->setVisible(outras);
}

// Opens in the 32-bit Program Files folder given by ambiente().
void TfrmConfiguracoes::procurarDLL() {
    const QString arquivo = QFileDialog::getOpenFileName(
        this, QStringLiteral("DLL do fabricante do SAT"), ambiente().pastaProgramFilesX86,
        QStringLiteral("Arquivos DLL (*.dll *.so)"));
    // A cancelled dialog or a file that ArquivoDLLAceito refuses leaves the path and the changed
    // flag untouched.
    if (arquivo.isEmpty() || !ArquivoDLLAceito(arquivo)) return;
    edtSATDLL->setText(arquivo);
    // setText does not emit textEdited, so the change has to be marked here.
    m_alterado = true;
}

void TfrmConfiguracoes::abrirPortal() {
    // MB_DEFBUTTON2 makes the second button the default; only an explicit Yes opens the portal in
    // the system browser.
    if (ExibeMensagem(
            QStringLiteral("Deseja entrar neste site agora?"), QString(),
            EstiloWin::MB_YESNO | EstiloWin::MB_ICONQUESTION | EstiloWin::MB_DEFBUTTON2) == mrSim)
        QDesktopServices::openUrl(QUrl(PortalSoftwareHouse()));
}

// Inside the "SalvarConfiguracoes" operation, reads the controls and passes them to m_edicao with
// the changed flag. Each flag of the outcome is then acted on in a fixed order: focus, DLL picker,
// new baseline, close. The flags are independent, so a single save can trigger several of these
// steps.
void TfrmConfiguracoes::salvar() {
    ExecutaOperacao(QStringLiteral("SalvarConfiguracoes"), [this] {
        ValoresConfiguracoes v = le();
        const DesfechoSalvar d = m_edicao.salvar(v, m_alterado);
        if (d.foco) foca(*d.foco);
        if (d.escolherDLL) procurarDLL();
        // Only a write makes v the new m_valores and clears the flag; a refused save keeps both,
        // so the next save is still treated as changed.
        if (d.gravado) {
            m_valores = v;
            m_alterado = false;
        }
        if (d.fechar) accept();
    });
}

void TfrmConfiguracoes::foca(const CampoConfiguracoes& campo) {
    PageControl->setCurrentIndex(static_cast<int>(campo.aba));
    // The control is found by object name among all descendants; if no control has that name, only
    // the tab changes.
    if (auto* w = findChild<QWidget*>(campo.controle)) w->setFocus();
}

bool TfrmConfiguracoes::eventFilter(QObject* objeto, QEvent* evento) {
    // A mouse release on the signature label asks whether to open the portal and eats the event.
    if (objeto == LabelCodVinc && evento->type() == QEvent::MouseButtonRelease) {
        abrirPortal();
        return true;
    }
    if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(objeto, evento);
    const auto* tecla = static_cast<QKeyEvent*>(evento);
    // Enter moves on, as on every form of the program; the signature takes no line breaks.
    if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
        focusNextChild();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

}  // namespace emissor
