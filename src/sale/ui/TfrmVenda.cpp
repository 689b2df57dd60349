/*
 * Builds the cashier's sale window and routes it to ControladorVenda. The window is the
 * controller's TelaVenda, so the controller reads the payment and salesperson combos and drives
 * the total, the status panels and the enabled state through the overrides here. The window
 * filters events for the whole application. A key in one of its widgets is tried first as a window
 * shortcut, then as a grid key, then as a key of another control. Each controller step goes
 * through opera, which runs it under ExecutaOperacao and then calls sincroniza to bring the grid's
 * current cell and editor in line with the controller's current line. The setup that needs
 * settings and the database runs once, on the first show, and closing asks the controller first.
 */
#include "sale/ui/TfrmVenda.h"

#include "frame/GravaLog.h"
#include "frame/Operacao.h"
#include "sale/LargurasGrade.h"
#include "sale/PagamentosVenda.h"
#include "sale/VendedoresVenda.h"
#include "sale/ui/GradeVenda.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace emissor {

TfrmVenda::TfrmVenda(BancoDados& banco, QWidget* parent)
    : QDialog(parent), m_controlador(banco, *this), m_banco(banco) {
    GravaLog(QStringLiteral("Criando tela de venda"));
    setObjectName(QStringLiteral("frmVenda"));
    setWindowTitle(QStringLiteral("Venda"));
    resize(1000, 684);
    montaControles();
    // An application-wide filter sees every event of every object; eventFilter narrows this to key
    // presses in this window's own widgets.
    qApp->installEventFilter(this);
}

// Removed here, so the application no longer calls into the window once it is destroyed.
TfrmVenda::~TfrmVenda() { qApp->removeEventFilter(this); }

void TfrmVenda::montaControles() {
    Grid = new GradeVenda(this);
    Grid->setModel(&m_controlador.itens());
    const QList<int> larguras = LargurasMinimasGrade();
    for (int i = 0; i < larguras.size(); ++i) Grid->setColumnWidth(i, larguras[i]);
    // Back in the grid, the line being edited gets its editor again (after the focus settles).
    connect(Grid, &GradeVenda::recebeuFoco, this, [this] {
        // singleShot(0) waits for the event loop, so the check runs once the focus change has
        // settled; the editor is reopened only if none is open and the grid still has the focus.
        QTimer::singleShot(0, this, [this] {
            if (!Grid->editor() && Grid->hasFocus()) sincroniza();
        });
    });
    auto* label1 = new QLabel(QStringLiteral("Total:"), this);
    lbTotal = new QLabel(QStringLiteral("R$"), this);
    lbTotal->setObjectName(QStringLiteral("lbTotal"));
    QFont f = lbTotal->font();
    f.setBold(true);
    f.setPixelSize(27);
    lbTotal->setFont(f);
    // A double-click on the total is caught in eventFilter and gives a discount.
    lbTotal->installEventFilter(this);
    lbPag = new QLabel(QStringLiteral("&Pagamento"), this);
    ComboPagamento = new QComboBox(this);
    ComboPagamento->setObjectName(QStringLiteral("ComboPagamento"));
    lbPag->setBuddy(ComboPagamento);
    LabelVendedor = new QLabel(QStringLiteral("&Vendedor"), this);
    LabelVendedor->setObjectName(QStringLiteral("LabelVendedor"));
    ComboVendedor = new QComboBox(this);
    ComboVendedor->setObjectName(QStringLiteral("ComboVendedor"));
    LabelVendedor->setBuddy(ComboVendedor);
    // Both stay hidden until mostraVendedores decides whether to show them.
    LabelVendedor->hide();
    ComboVendedor->hide();
    auto botao = [this](const char* nome, const QString& legenda) {
        auto* b = new QPushButton(legenda, this);
        b->setObjectName(QString::fromLatin1(nome));
        // Without auto-default, Enter never clicks a button by itself; the event filter decides
        // what Enter does.
        b->setAutoDefault(false);
        return b;
    };
    btnOpcoes = botao("btnOpcoes", QStringLiteral("&Opções"));
    btnFinalizar = botao("btnFinalizar", QStringLiteral("&Finalizar"));
    btnPagamentoMisto = botao("btnPagamentoMisto", QStringLiteral("&Pagamento"));
    btnSair = botao("btnSair", QStringLiteral("&Sair"));
    connect(btnOpcoes, &QPushButton::clicked, this,
            [this] { opera(QStringLiteral("Opcoes"), [this] { m_controlador.Opcoes(); }); });
    connect(btnFinalizar, &QPushButton::clicked, this,
            [this] { opera(QStringLiteral("Finalizar"), [this] { m_controlador.Finalizar(); }); });
    connect(btnPagamentoMisto, &QPushButton::clicked, this, [this] {
        // Disabled until the form closes: a second click would open a second form.
        btnPagamentoMisto->setEnabled(false);
        opera(QStringLiteral("PagamentoMisto"), [this] { m_controlador.PagamentoMisto(); });
        // opera returns only when the step has finished, so the button comes back after the form.
        btnPagamentoMisto->setEnabled(true);
    });
    // Sair goes through close, so closeEvent's check applies to it.
    connect(btnSair, &QPushButton::clicked, this, &QDialog::close);
    // The salesperson follows the payment combo, so it takes that place when payment is mixed.
    auto* painel = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(label1), static_cast<QWidget*>(lbTotal),
                       static_cast<QWidget*>(lbPag), static_cast<QWidget*>(ComboPagamento),
                       static_cast<QWidget*>(LabelVendedor), static_cast<QWidget*>(ComboVendedor),
                       static_cast<QWidget*>(btnOpcoes), static_cast<QWidget*>(btnFinalizar),
                       static_cast<QWidget*>(btnPagamentoMisto), static_cast<QWidget*>(btnSair)})
        painel->addWidget(w);
    StatusBar = new QStatusBar(this);
    for (int i = 0; i < 3; ++i) {
        m_painel[i] = new QLabel(this);
        m_painel[i]->setObjectName(QStringLiteral("Painel%1").arg(i));
        // Panels 0 and 1 keep at least 400 px; panel 2, the client, takes the remaining space and
        // is shown only when there is a client.
        m_painel[i]->setMinimumWidth(i == 2 ? 0 : 400);
        StatusBar->addWidget(m_painel[i], i == 2 ? 1 : 0);
    }
    m_painel[2]->hide();
    auto* coluna = new QVBoxLayout(this);
    coluna->addWidget(montaLogotipo());
    coluna->addWidget(Grid, 1);
    coluna->addLayout(painel);
    coluna->addWidget(StatusBar);
}

void TfrmVenda::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // m_ativada makes sure the setup runs only on the first show, not each time the window is
    // shown again.
    if (!m_ativada) {
        m_ativada = true;
        opera(QStringLiteral("AbrirVenda"), [this] { primeiraAtivacao(); });
    }
}

void TfrmVenda::primeiraAtivacao() {
    GravaLog(QStringLiteral("Lendo configurações"));
    const ConfigVenda c = LeConfigVenda();
    // With mixed payment, the "Pagamento" button takes the place of the payment combo and of
    // "Finalizar".
    btnPagamentoMisto->setVisible(c.PagamentoMisto);
    for (QWidget* w : {static_cast<QWidget*>(lbPag), static_cast<QWidget*>(ComboPagamento),
                       static_cast<QWidget*>(btnFinalizar)})
        w->setVisible(!c.PagamentoMisto);
    GravaLog(QStringLiteral("Criando DataSet da tela de venda"));
    for (const FormaPagamentoVenda& f :
         FormasPagamentoVenda(m_banco, c.SomenteCartaoDinheiro, c.AceitaCheque))
        ComboPagamento->addItem(f.recebimento, f.controle);
    // With no item chosen, formaSelecionada answers -1.
    ComboPagamento->setCurrentIndex(-1);  // the cashier chooses; nothing is assumed
    mostraVendedores(!c.PagamentoMisto);
    // Sizes outside 8..50 are ignored: the grid keeps its font and m_fonteGrade stays 14, so a
    // setting of 60 changes nothing.
    if (c.FonteProdsTamanho >= 8 && c.FonteProdsTamanho <= 50) {
        QFont f = Grid->font();
        f.setPixelSize(c.FonteProdsTamanho);
        Grid->setFont(f);
        m_fonteGrade = c.FonteProdsTamanho;
    }
    // Column widths are worked out again for the new font size.
    ajustaColunas();
    // The controller is activated last, once the combos are filled and the grid is sized.
    m_controlador.Ativar(c, DireitosDoUsuario());
}

void TfrmVenda::opera(const QString& nome, const std::function<void()>& passo) {
    // sincroniza runs whether or not the step succeeded, so the grid always follows the
    // controller.
    ExecutaOperacao(nome, passo);
    sincroniza();
}

// The grid shows the controller's current line; a line being edited has its editor open.
void TfrmVenda::sincroniza() {
    // Once a close has been accepted, no editor is reopened.
    if (m_fechando) return;
    ItensVenda& itens = m_controlador.itens();
    // When there is no current line (-1), the cell uses row 0; setCurrentIndex below still only
    // runs for a real line.
    const QModelIndex celula = itens.index(qMax(0, itens.atual()), m_coluna);
    // A disabled grid (after Tela with any action other than 1) never gets an editor.
    if (itens.editando() && Grid->isEnabled()) {
        Grid->abreEditor(celula);
    } else {
        Grid->fechaEditor();
        if (itens.atual() >= 0) Grid->setCurrentIndex(celula);
    }
}

ContextoGravacao TfrmVenda::contexto() const {
    // Tells the controller whether Sair or Opções has the focus and whether the last key was Down.
    return ContextoGravacao{btnSair->hasFocus(), btnOpcoes->hasFocus(),
                            TeclaPressionada == Qt::Key_Down};
}

bool TfrmVenda::naGrade(QObject* o) const {
    // The grid, its viewport and its open editor all count as the grid.
    return o == Grid || o == Grid->viewport() || (Grid->editor() && o == Grid->editor());
}

bool TfrmVenda::eventFilter(QObject* o, QEvent* e) {
    // The double-click on the total is checked first, ahead of every other event.
    if (o == lbTotal && e->type() == QEvent::MouseButtonDblClick) {
        opera(QStringLiteral("DarDesconto"), [this] { m_controlador.DarDesconto(); });
        return true;
    }
    // Every event of the logotype goes to its own handler, not only key presses.
    if (o == Logotipo) return eventoDoLogotipo(e);
    auto* w = qobject_cast<QWidget*>(o);
    // Skips events that are not key presses, objects that are not widgets, widgets of other
    // windows (such as dialogs the controller opens) and everything while the window is disabled.
    if (e->type() != QEvent::KeyPress || !w || w->window() != this || !isEnabled()) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    // Remembered for contexto, which reports whether it was Down.
    TeclaPressionada = k->key();
    if (teclaDaJanela(k->key(), k->modifiers())) return true;
    if (naGrade(o)) return teclaDaGrade(k);
    return teclaDeOutroControle(o, k->key(), k->text());
}

bool TfrmVenda::teclaDaJanela(int tecla, Qt::KeyboardModifiers mods) {
    using Passo = void (ControladorVenda::*)();
    Passo passo = nullptr;
    // Only Ctrl by itself matches, so Ctrl+Shift+A is not "venda por valor".
    if (mods == Qt::ControlModifier) {
        switch (tecla) {
            case Qt::Key_A:
                passo = &ControladorVenda::VendaPorValor;
                break;
            case Qt::Key_I:
                passo = &ControladorVenda::AtribuirCliente;
                break;
            case Qt::Key_D:
                passo = &ControladorVenda::DarDesconto;
                break;
            case Qt::Key_B:
                passo = &ControladorVenda::Balanca;
                break;
            case Qt::Key_P:
                passo = &ControladorVenda::PromptProduto;
                break;
            case Qt::Key_L:
                // Ctrl+L and F6 run under operation names of their own; the other shortcuts run as
                // "TeclaVenda".
                opera(QStringLiteral("LerOrcamento"), [this] { m_controlador.LerOrcamento(); });
                return true;
            default:
                break;
        }
    }
    // The function keys are checked with any modifiers, so Ctrl+F6 also starts an exchange.
    if (!passo && tecla == Qt::Key_F6) {
        opera(QStringLiteral("Troca"), [this] { m_controlador.Troca(); });
        return true;
    }
    if (!passo && tecla == Qt::Key_F1) passo = &ControladorVenda::Ajuda;
    if (!passo && tecla == Qt::Key_F3) passo = &ControladorVenda::PromptProduto;
    // F12 clicks whichever finishing button is visible, and is consumed even when neither is
    // visible.
    if (!passo && tecla == Qt::Key_F12) {
        if (btnFinalizar->isVisible())
            btnFinalizar->click();
        else if (btnPagamentoMisto->isVisible())
            btnPagamentoMisto->click();
        return true;
    }
    if (!passo) return false;
    // The member pointer is captured by value and called on the controller inside the operation.
    opera(QStringLiteral("TeclaVenda"), [this, passo] { (m_controlador.*passo)(); });
    return true;
}

bool TfrmVenda::teclaDaGrade(QKeyEvent* k) {
    ItensVenda& itens = m_controlador.itens();
    // Read before the step runs. std::nullopt means no editor was open, which the controller can
    // tell apart from an editor holding empty text.
    const std::optional<QString> editor =
        Grid->editor() ? std::optional<QString>(Grid->editor()->text()) : std::nullopt;
    // With no current cell, the last known column is kept. The column is stored so that sincroniza
    // reopens the editor in the same column.
    const int coluna = Grid->currentIndex().isValid() ? Grid->currentIndex().column() : m_coluna;
    m_coluna = coluna;
    switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            opera(QStringLiteral("EnterNaGrade"),
                  [&] { m_controlador.EnterNaGrade(coluna, editor, contexto()); });
            return true;
        case Qt::Key_Delete:
            // While a line is being edited, Delete is left to the editor so it deletes characters.
            if (itens.editando()) return false;
            opera(QStringLiteral("ApagarItem"), [this] { m_controlador.DeleteNaGrade(); });
            return true;
        case Qt::Key_Escape:
            opera(QStringLiteral("EscNaGrade"), [this] { m_controlador.EscNaGrade(); });
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            opera(QStringLiteral("MoveLinha"),
                  [&] { m_controlador.MoveLinha(k->key() == Qt::Key_Up ? -1 : 1); });
            return true;
        default:
            break;
    }
    // Typing on a line that is not being edited starts its edit, as the grid's editor would.
    if (!Grid->editor() && !k->text().isEmpty() && k->text().at(0).isPrint()) {
        // edita marks the line as being edited and sincroniza opens its editor. The typed
        // character then replaces the editor's text, so typing "7" on a line that is not being
        // edited opens it holding "7".
        if (!itens.editando()) itens.edita();
        sincroniza();
        if (Grid->editor()) {
            Grid->editor()->clear();
            Grid->editor()->insert(k->text());
        }
        // Consumed even when no editor could open, for example on a disabled grid.
        return true;
    }
    return false;
}

bool TfrmVenda::teclaDeOutroControle(QObject* o, int tecla, const QString& texto) {
    if (o == ComboPagamento || o == ComboVendedor) {
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            // In mixed-payment mode "&Pagamento" stands where "&Finalizar" would.
            (btnFinalizar->isHidden() ? btnPagamentoMisto : btnFinalizar)->setFocus();
            return true;
        }
        // A lowercase "p" in either combo selects the payment whose item data is 2; if no item has
        // that data, findData gives -1 and the selection is cleared.
        if (texto == QLatin1String("p")) {
            ComboPagamento->setCurrentIndex(ComboPagamento->findData(2));
            return true;
        }
    }
    // Esc in any other control of the window acts as Sair.
    if (tecla == Qt::Key_Escape) {
        btnSair->click();
        return true;
    }
    return false;
}

void TfrmVenda::focarPagamento(bool acionar) {
    if (ComboPagamento->isVisible() && ComboPagamento->isEnabled()) {
        // With acionar, the combo's list is opened or the payment button clicked; otherwise they
        // only get the focus. If neither is visible and enabled, nothing happens.
        acionar ? ComboPagamento->showPopup() : ComboPagamento->setFocus();
    } else if (btnPagamentoMisto->isVisible() && btnPagamentoMisto->isEnabled()) {
        acionar ? btnPagamentoMisto->click() : btnPagamentoMisto->setFocus();
    }
}

void TfrmVenda::selecionaColuna(int coluna) { m_coluna = coluna; }

int TfrmVenda::formaSelecionada() const {
    // The item data is the payment's controle, stored when the combo was filled.
    return ComboPagamento->currentIndex() < 0 ? -1 : ComboPagamento->currentData().toInt();
}

QString TfrmVenda::textoForma() const { return ComboPagamento->currentText(); }

int TfrmVenda::vendedorSelecionado() const {
    // Answers 0 when the salespeople are hidden or none is chosen.
    if (ComboVendedor->isHidden() || ComboVendedor->currentIndex() < 0) return 0;
    return ComboVendedor->currentData().toInt();
}

void TfrmVenda::selecionaVendedor(int controle) {
    if (!ComboVendedor->isHidden())
        ComboVendedor->setCurrentIndex(controle > 0 ? ComboVendedor->findData(controle) : -1);
}

void TfrmVenda::Tela(int acao) {
    // Only action 1 enables; any other value disables. The editor is closed first, so no edit
    // stays open in a disabled grid.
    const bool habilita = acao == 1;
    if (!habilita) Grid->fechaEditor();
    for (QWidget* w : {static_cast<QWidget*>(Grid), static_cast<QWidget*>(ComboPagamento),
                       static_cast<QWidget*>(ComboVendedor), static_cast<QWidget*>(btnOpcoes),
                       static_cast<QWidget*>(btnFinalizar), static_cast<QWidget*>(btnSair)})
        w->setEnabled(habilita);
    if (habilita) Grid->setFocus();
}

void TfrmVenda::fecha() { close(); }

void TfrmVenda::mostraTotal(const QString& texto) { lbTotal->setText(texto); }

void TfrmVenda::mostraStatus(const QString& p0, const QString& p1, const QString& cliente) {
    m_painel[0]->setText(p0);
    m_painel[1]->setText(p1);
    m_painel[2]->setText(cliente);
    m_painel[2]->setVisible(!cliente.isEmpty());
    // Panel 1 narrows to 300 px while the client panel is visible.
    m_painel[1]->setMinimumWidth(cliente.isEmpty() ? 400 : 300);
}

// Esc and reject go through close, so the controller is asked before the window goes.
void TfrmVenda::reject() { close(); }

void TfrmVenda::closeEvent(QCloseEvent* e) {
    bool pode = true;
    // The controller decides. If it refuses, ignore keeps the window open and sincroniza puts the
    // edit back.
    ExecutaOperacao(QStringLiteral("FecharVenda"), [&] { pode = m_controlador.PodeFechar(); });
    if (!pode) {
        e->ignore();
        sincroniza();
        return;
    }
    // From here on, sincroniza does nothing, so no editor is reopened while the window comes down.
    m_fechando = true;
    Grid->fechaEditor();
    QDialog::closeEvent(e);
    // done(Rejected) ends the dialog's exec with the Rejected result.
    done(QDialog::Rejected);
}

}  // namespace emissor
