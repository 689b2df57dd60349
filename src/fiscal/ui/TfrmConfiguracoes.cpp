/*
 * Builds the settings dialog's five tabs from small factory helpers that give each widget its
 * object name, with m_edicao built on the database. The constructor builds the tabs in a fixed
 * order, then connects Salvar and Sair, and calls ligaAlteracoes last, when every widget exists.
 * Sair rejects the dialog, and salvar decides what happens on saving. Widgets made without a
 * parent are parented when they are placed into a layout or tab.
 */
#include "fiscal/ui/TfrmConfiguracoes.h"

#include "fiscal/FabricantesSAT.h"
#include "frame/Inicializa.h"
#include "frame/ui/GrupoOpcoes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace emissor {
namespace {

// Returns the same pointer typed as W, so a newly made widget can be named and stored in one
// expression.
template <class W>
W* nomeado(W* w, const char* nome) {
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

// A maximum of 0 or less keeps QLineEdit's default length.
QLineEdit* edit(const char* nome, int maximo = 0) {
    auto* e = nomeado(new QLineEdit, nome);
    if (maximo > 0) e->setMaxLength(maximo);
    return e;
}

QCheckBox* caixa(const char* nome, const QString& texto) {
    return nomeado(new QCheckBox(texto), nome);
}

// Without items the combo starts empty, for lists filled later.
QComboBox* combo(const char* nome, const QStringList& itens = {}) {
    auto* c = nomeado(new QComboBox, nome);
    c->addItems(itens);
    return c;
}

QSpinBox* spin(const char* nome, int minimo, int maximo) {
    auto* s = nomeado(new QSpinBox, nome);
    s->setRange(minimo, maximo);
    return s;
}

// GrupoOpcoes takes its name in its constructor, so it does not go through nomeado.
GrupoOpcoes* grupo(const char* nome, const QString& titulo, const QStringList& itens) {
    auto* g = new GrupoOpcoes(QString::fromLatin1(nome));
    g->setTitle(titulo);
    g->defineItens(itens);
    return g;
}

// Auto-default is off, so Enter in a field never clicks one of these buttons in the dialog.
QPushButton* botao(const char* nome, const QString& texto) {
    auto* b = nomeado(new QPushButton(texto), nome);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

TfrmConfiguracoes::TfrmConfiguracoes(BancoDados& banco, QWidget* pai)
    : QDialog(pai), m_edicao(banco) {
    setObjectName(QStringLiteral("TfrmConfiguracoes"));
    setWindowTitle(QStringLiteral("Configurações"));
    // A fixed size, so the tab contents never get resized.
    setFixedSize(604, 501);
    setFont(QFont(QStringLiteral("Tahoma")));
    PageControl = nomeado(new QTabWidget, "PageControl");
    PageControl->addTab(abaEmitente(), QStringLiteral("&Emitente"));
    PageControl->addTab(abaSAT(), QStringLiteral("S&AT"));
    PageControl->addTab(abaEmissao(), QStringLiteral("E&missão"));
    PageControl->addTab(abaExtrato(), QStringLiteral("E&xtrato"));
    PageControl->addTab(abaOutras(), QStringLiteral("Ou&tras"));
    btSalvar = botao("btSalvar", QStringLiteral("&Salvar"));
    btSair = botao("btSair", QStringLiteral("Sai&r"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btSalvar);
    botoes->addWidget(btSair);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addLayout(botoes);
    connect(btSalvar, &QPushButton::clicked, this, &TfrmConfiguracoes::salvar);
    connect(btSair, &QPushButton::clicked, this, &QDialog::reject);
    // Called only after all tabs and buttons exist, so every widget it connects is already built.
    ligaAlteracoes();
}

QWidget* TfrmConfiguracoes::abaEmitente() {
    auto* aba = new QWidget;
    auto* f = new QFormLayout(aba);
    // The lengths leave room for formatted values: 18 holds a CNPJ with its separators, and 9
    // holds a CEP with its hyphen.
    edtCNPJ = edit("edtCNPJ", 18);
    edtIE = edit("edtIE", 20);
    edtRazaoSocial = edit("edtRazaoSocial", 60);
    edtFantasia = edit("edtFantasia", 60);
    edtEmail = edit("edtEmail");
    edtTelefone = edit("edtTelefone", 14);
    edtCEP = edit("edtCEP", 9);
    edtMunicipio = edit("edtMunicipio");
    edtLogradouro = edit("edtLogradouro");
    edtNumero = edit("edtNumero");
    edtComplemento = edit("edtComplemento");
    edtBairro = edit("edtBairro");
    const std::pair<const char*, QLineEdit*> campos[] = {{"CNPJ", edtCNPJ},
                                                         {"Inscrição Estadual", edtIE},
                                                         {"Razão Social", edtRazaoSocial},
                                                         {"Nome Fantasia", edtFantasia},
                                                         {"Email", edtEmail},
                                                         {"Telefone", edtTelefone},
                                                         {"CEP", edtCEP},
                                                         {"Município", edtMunicipio},
                                                         {"Logradouro", edtLogradouro},
                                                         {"Numero", edtNumero},
                                                         {"Complemento", edtComplemento},
                                                         {"Bairro", edtBairro}};
    // Rows follow the array's order. Labels are read as UTF-8 because some carry accented letters.
    for (const auto& [rotulo, campo] : campos) f->addRow(QString::fromUtf8(rotulo), campo);
    rgCRT = grupo("rgCRT", QStringLiteral(" Regime Tributário "),
                  {QStringLiteral("Simples Nacional"), QStringLiteral("Regime Normal")});
    f->addRow(rgCRT);
    return aba;
}

QWidget* TfrmConfiguracoes::abaSAT() {
    auto* aba = new QWidget;
    auto* f = new QFormLayout(aba);
    // The first item is empty, so a manufacturer can be left unchosen. Each other item carries
    // fab.numero as its item data.
    ComboSATFabr = combo("ComboSATFabr", {QString()});
    for (const FabricanteSAT& fab : fabricantesSAT())
        ComboSATFabr->addItem(QString::fromUtf8(fab.nome), fab.numero);
    f->addRow(QStringLiteral("Fabricante"), ComboSATFabr);
    edtSATDLL = edit("edtSATDLL");
    Button1 = botao("Button1", QStringLiteral("&Procurar"));
    auto* linhaDLL = new QHBoxLayout;
    linhaDLL->addWidget(edtSATDLL);
    linhaDLL->addWidget(Button1);
    f->addRow(QStringLiteral("DLL do fabricante do SAT"), linhaDLL);
    // A secret: typed, never shown.
    edtCodAtivacao = edit("edtCodAtivacao", 32);
    edtCodAtivacao->setEchoMode(QLineEdit::Password);
    f->addRow(QStringLiteral("Código de ativação"), edtCodAtivacao);
    // The dialog's event filter receives this label's events, and the memo's below.
    LabelCodVinc = nomeado(new QLabel(TextoLabelCodVinc()), "LabelCodVinc");
    LabelCodVinc->setWordWrap(true);
    LabelCodVinc->setCursor(Qt::PointingHandCursor);
    LabelCodVinc->installEventFilter(this);
    f->addRow(LabelCodVinc);
    MemoCodVinc = nomeado(new QPlainTextEdit, "MemoCodVinc");
    // Tab moves the focus instead of typing a tab character.
    MemoCodVinc->setTabChangesFocus(true);
    MemoCodVinc->installEventFilter(this);
    f->addRow(MemoCodVinc);
    connect(Button1, &QPushButton::clicked, this, &TfrmConfiguracoes::procurarDLL);
    return aba;
}

QWidget* TfrmConfiguracoes::abaEmissao() {
    auto* aba = new QWidget;
    auto* f = new QFormLayout(aba);
    chkPedeCPF = caixa("chkPedeCPF", QStringLiteral("Pedir CPF/CNPJ antes da emissão"));
    f->addRow(chkPedeCPF);
    ComboCFOP = combo("ComboCFOP", CFOPsPadrao());
    f->addRow(QStringLiteral("CFOP padrão"), ComboCFOP);
    LabelCSTCFOP = nomeado(new QLabel, "LabelCSTCFOP");
    // Zero rows and two stretched columns. Tab key navigation is off, so Tab leaves the grid
    // instead of moving between its cells.
    DBGridCFOP = nomeado(new QTableWidget(0, 2), "DBGridCFOP");
    DBGridCFOP->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    DBGridCFOP->setTabKeyNavigation(false);
    f->addRow(LabelCSTCFOP, DBGridCFOP);
    edtCSTPis = edit("edtCSTPis", 2);
    edtCSTCofins = edit("edtCSTCofins", 2);
    // The validator takes 0 to 2 digits: "", "5" and "05" pass, and "a5" is refused. Each
    // validator is parented to its field.
    for (QLineEdit* e : {edtCSTPis, edtCSTCofins})
        e->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,2}")), e));
    f->addRow(QStringLiteral("CST do PIS padrão"), edtCSTPis);
    f->addRow(QStringLiteral("CST do Cofins padrão"), edtCSTCofins);
    // The offered layout versions come from VersoesLeiaute; VersaoLayoutSAT.cpp may change the
    // stored value later.
    ComboVerDadosEnt = combo("ComboVerDadosEnt", VersoesLeiaute());
    f->addRow(QStringLiteral("Versão do layout"), ComboVerDadosEnt);
    return aba;
}

QWidget* TfrmConfiguracoes::abaExtrato() {
    auto* aba = new QWidget;
    auto* v = new QVBoxLayout(aba);
    grpTipoDanfe =
        grupo("grpTipoDanfe", QStringLiteral(" Tipo de Extrato "),
              {QStringLiteral("Impresso"), QStringLiteral("Ecológico (somente por e-mail)"),
               QStringLiteral("Perguntar após emitir")});
    v->addWidget(grpTipoDanfe);
    grpDanfeImpressa =
        nomeado(new QGroupBox(QStringLiteral(" Extrato impresso ")), "grpDanfeImpressa");
    auto* f = new QFormLayout(grpDanfeImpressa);
    chkSelecionaImpressora =
        caixa("chkSelecionaImpressora",
              QStringLiteral("Antes da impressão exibir janela para selecionar a impressora"));
    f->addRow(chkSelecionaImpressora);
    ModeloDanfeImpressa = grupo("ModeloDanfeImpressa", QStringLiteral("Modelo de impressão"),
                                {QStringLiteral("Detalhado"), QStringLiteral("Resumido")});
    f->addRow(ModeloDanfeImpressa);
    // Paper width from 1 to 999, and margins from 0 to 99 on each side.
    spinExtratoLargura = spin("spinExtratoLargura", 1, 999);
    spinExtratoMargemEsquerda = spin("spinExtratoMargemEsquerda", 0, 99);
    spinExtratoMargemDireita = spin("spinExtratoMargemDireita", 0, 99);
    f->addRow(QStringLiteral("Largura da bobina de papel"), spinExtratoLargura);
    f->addRow(QStringLiteral("Margem esquerda"), spinExtratoMargemEsquerda);
    f->addRow(QStringLiteral("Margem direita"), spinExtratoMargemDireita);
    v->addWidget(grpDanfeImpressa);
    // Kept hidden with its label, as it has always been; loaded and saved all the same.
    MemoDanfeMensagem = nomeado(new QPlainTextEdit, "MemoDanfeMensagem");
    MemoDanfeMensagem->setVisible(false);
    v->addWidget(MemoDanfeMensagem);
    v->addStretch();
    return aba;
}

QWidget* TfrmConfiguracoes::abaOutras() {
    auto* aba = new QWidget;
    auto* v = new QVBoxLayout(aba);
    auto* servidores = new QGroupBox(QStringLiteral(" Servidores de data/hora "));
    auto* fs = new QFormLayout(servidores);
    LabelEditServidorDH1 = edit("LabelEditServidorDH1");
    LabelEditServidorDH2 = edit("LabelEditServidorDH2");
    btnServidorDHPadrao = botao("btnServidorDHPadrao", QStringLiteral("Pa&drão"));
    fs->addRow(QStringLiteral("Servidor 1"), LabelEditServidorDH1);
    fs->addRow(QStringLiteral("Servidor 2"), LabelEditServidorDH2);
    fs->addRow(btnServidorDHPadrao);
    v->addWidget(servidores);
    auto* venda = new QGroupBox(QStringLiteral(" Tela de venda "));
    auto* fv = new QFormLayout(venda);
    chkVendaLancarNoCaixa = caixa("chkVendaLancarNoCaixa",
                                  QStringLiteral("Lançar toda venda paga em dinheiro no caixa"));
    fv->addRow(chkVendaLancarNoCaixa);
    ComboCx2 = combo("ComboCx2");
    ComboCx3 = combo("ComboCx3");
    fv->addRow(QStringLiteral("Conta para lançamento"), ComboCx2);
    fv->addRow(QStringLiteral("Caixa para lançamento"), ComboCx3);
    chkVendaAtribuiVendedor =
        caixa("chkVendaAtribuiVendedor",
              QStringLiteral("Atribuir venda para vendedor ligado ao usuário logado"));
    chkVendaPedirNumOrca =
        caixa("chkVendaPedirNumOrca",
              QStringLiteral("Sempre pedir nº de orçamento ao iniciar uma venda"));
    chkVendaSomenteCartaoDinheiro =
        caixa("chkVendaSomenteCartaoDinheiro",
              QStringLiteral("Aceitar pagamento somente em cartão ou dinheiro"));
    chkVendaAceitaCheque =
        caixa("chkVendaAceitaCheque", QStringLiteral("Aceitar pagamento com cheque"));
    chkVendaPagamentoMisto =
        caixa("chkVendaPagamentoMisto", QStringLiteral("Aceitar pagamento misto"));
    for (QCheckBox* c :
         {chkVendaAtribuiVendedor, chkVendaPedirNumOrca, chkVendaSomenteCartaoDinheiro,
          chkVendaAceitaCheque, chkVendaPagamentoMisto})
        fv->addRow(c);
    v->addWidget(venda);
    v->addStretch();
    // Fills both server fields with the defaults and marks the dialog changed directly.
    connect(btnServidorDHPadrao, &QPushButton::clicked, this, [this] {
        LabelEditServidorDH1->setText(kServidorDH1Padrao);
        LabelEditServidorDH2->setText(kServidorDH2Padrao);
        m_alterado = true;
    });
    // Connected to clicked, not toggled: clicked fires only on the operator's action, never when
    // setChecked loads a stored value.
    connect(chkVendaLancarNoCaixa, &QCheckBox::clicked, this, &TfrmConfiguracoes::lancarNoCaixa);
    connect(chkVendaSomenteCartaoDinheiro, &QCheckBox::clicked, this,
            &TfrmConfiguracoes::visibilidades);
    // grpTipoDanfe belongs to the Extrato tab; this connection only works because the constructor
    // builds abaExtrato before abaOutras.
    connect(grpTipoDanfe, &GrupoOpcoes::itemEscolhido, this, &TfrmConfiguracoes::visibilidades);
    return aba;
}

}  // namespace emissor
