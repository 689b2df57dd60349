/*
 * Builds the home window and routes its buttons, keys and status bar to ControladorInicial. On
 * construction the window installs its AndamentoJanela as the current Andamento, so the
 * controller's status texts, waiting window, cursor and button state land here. The buttons start
 * disabled. The first show schedules PrimeiraAtivacao; its result is emitted through ativada, and
 * a failure closes the window. Every close event reaches closeEvent, which runs Finaliza once, and
 * each button action goes through ExecutaOperacao.
 */
#include "fiscal/ui/TFormInicial.h"

#include "fiscal/ArquivoXML.h"
#include "fiscal/ConfiguraSAT.h"
#include "fiscal/InteracaoFiscal.h"
#include "fiscal/ui/TfrmAguarde.h"
#include "frame/ContextoAplicacao.h"
#include "frame/ExibeMensagem.h"
#include "frame/Operacao.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace emissor {

// The override cursor is a stack: each true must be matched by one false, since
// restoreOverrideCursor pops one level.
void TFormInicial::AndamentoJanela::cursorEspera(bool espera) {
    if (espera)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// A settings read or an access-log write shows over panel 0 and gives back the server's text.
void TFormInicial::AndamentoJanela::statusPassageiro(const QString& texto) {
    // The first passing text saves panel 0's own text. Later passing texts replace what is shown
    // but keep the saved original, and an empty text restores it once. Example: panel "Pronto",
    // then "Lendo..." and "Gravando...", then "" puts "Pronto" back. An empty text with nothing
    // saved does nothing.
    if (!texto.isEmpty()) {
        if (!m_anterior) m_anterior = m_janela.textoStatus(0);
        m_janela.mostraStatus(0, texto);
    } else if (m_anterior) {
        m_janela.mostraStatus(0, *m_anterior);
        m_anterior.reset();
    }
}

namespace {
TFormInicial::AbreVenda& abreVenda() {
    // A function-local static: one hook shared by every window, which can be set before any window
    // exists.
    static TFormInicial::AbreVenda abre;
    return abre;
}
}  // namespace

// Settings reads and access-log writes show their status in panel 0 while the window lives.
TFormInicial::TFormInicial(QWidget* parent) : QMainWindow(parent), m_controlador(m_andamento) {
    // m_andamento is declared before m_controlador, so it is already built when the controller
    // receives it in the initialiser list.
    instalaAndamento(&m_andamento);
    setObjectName(QStringLiteral("FormInicial"));
    setWindowTitle(QStringLiteral("Emissão de Cupom Fiscal Eletrônico (CF-e-SAT)"));
    auto* centro = new QWidget(this);
    auto* coluna = new QVBoxLayout(centro);
    setCentralWidget(centro);
    // The last argument true makes the click reach RegistraBotao; "Emitir CF-e com número do
    // pedido" and "Sair" are not registered.
    btnVenda = criaBotao(QStringLiteral("btnVenda"), QStringLiteral("Efetuar venda"), true);
    btnEmitirUltVenda = criaBotao(QStringLiteral("btnEmitirUltVenda"),
                                  QStringLiteral("Emitir CF-e da última &venda"), true);
    btnEmitirPedido = criaBotao(QStringLiteral("btnEmitirPedido"),
                                QStringLiteral("Emitir CF-e com &número do pedido"), false);
    btnCancelaUltima = criaBotao(QStringLiteral("btnCancelaUltima"),
                                 QStringLiteral("&Cancelar último CF-e emitido"), true);
    btnXML = criaBotao(QStringLiteral("btnXML"), QStringLiteral("Arquivos &XML"), true);
    btnConfiguracoes =
        criaBotao(QStringLiteral("btnConfiguracoes"), QStringLiteral("C&onfigurações"), true);
    btnInfo = criaBotao(QStringLiteral("btnInfo"), QStringLiteral("In&formações do sistema"), true);
    btnSair = criaBotao(QStringLiteral("btnSair"), QStringLiteral("&Sair"), false);
    // The column shows the buttons in this order.
    for (QPushButton* b : {btnVenda, btnEmitirUltVenda, btnEmitirPedido, btnCancelaUltima, btnXML,
                           btnConfiguracoes, btnInfo, btnSair})
        coluna->addWidget(b);
    for (int i = 0; i < 2; ++i) {
        m_painel[i] = new QLabel(this);
        m_painel[i]->setObjectName(QStringLiteral("Painel%1").arg(i));
    }
    m_painel[0]->setMinimumWidth(290);
    m_painel[1]->setMinimumWidth(50);
    statusBar()->addWidget(m_painel[0]);
    // Panel 1 takes the stretch factor, so it fills the rest of the status bar.
    statusBar()->addWidget(m_painel[1], 1);

    connect(btnConfiguracoes, &QPushButton::clicked, this, &TFormInicial::configuracoes);
    liga(btnVenda, QStringLiteral("EfetuarVenda"), [this] {
        // The hook is checked before it is called, and a true answer closes the main window.
        if (abreVenda() && abreVenda()(this)) close();
    });
    liga(btnEmitirUltVenda, QStringLiteral("EmitirUltimaVenda"),
         [this] { m_controlador.EmitirUltimaVenda(); });
    liga(btnEmitirPedido, QStringLiteral("EmitirPedido"), [this] { m_controlador.EmitirPedido(); });
    liga(btnCancelaUltima, QStringLiteral("CancelarUltimoCFe"),
         [this] { m_controlador.CancelarUltimoCFe(); });
    liga(btnXML, QStringLiteral("ArquivosXML"), [this] { m_controlador.ArquivosXML(); });
    liga(btnInfo, QStringLiteral("InfoSistema"), [this] { m_controlador.InfoSistema(); });
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    // F10 checks btnInfo's state, so the key cannot reach InfoSistema while the buttons are
    // disabled. It does not go through liga, so focus is not moved afterwards.
    connect(f10, &QShortcut::activated, this, [this] {
        if (btnInfo->isEnabled())
            ExecutaOperacao(QStringLiteral("InfoSistema"), [this] { m_controlador.InfoSistema(); });
    });
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Esc closes the window, which goes through closeEvent and Finaliza.
    connect(esc, &QShortcut::activated, this, &QWidget::close);
    // Everything stays disabled until the first activation enables it; "Sair" is enabled by
    // habilitaBotoes even here.
    habilitaBotoes(false);
    resize(420, 380);
}

TFormInicial::~TFormInicial() {
    // Uninstalls only when the current Andamento is still this window's, so one installed by
    // something else is left in place.
    if (&andamento() == &m_andamento) instalaAndamento(nullptr);
}

// A button's operation never lets an exception reach the event loop. The buttons are disabled
// while it runs, which sends the focus to "Sair": it comes back to the button afterwards.
void TFormInicial::liga(QPushButton* botao, const QString& operacao, std::function<void()> acao) {
    // This slot is connected after the one made in criaBotao, and Qt calls slots in connection
    // order, so RegistraBotao runs before the operation.
    connect(botao, &QPushButton::clicked, this, [botao, operacao, acao = std::move(acao)] {
        ExecutaOperacao(operacao, acao);
        if (botao->isEnabled()) botao->setFocus();
    });
}

QPushButton* TFormInicial::criaBotao(const QString& nome, const QString& legenda,
                                     bool registraAcao) {
    auto* b = new QPushButton(legenda, this);
    b->setObjectName(nome);
    b->setMinimumHeight(36);
    if (registraAcao)
        connect(b, &QPushButton::clicked, this,
                [this, b] { m_controlador.RegistraBotao(b->text()); });
    return b;
}

void TFormInicial::defineAbreVenda(AbreVenda abre) { abreVenda() = std::move(abre); }

// Without the sale window's hook its button stays disabled.
void TFormInicial::habilitaBotoes(bool habilitar) {
    btnVenda->setEnabled(habilitar && bool(abreVenda()));
    for (QPushButton* b : {btnEmitirUltVenda, btnEmitirPedido, btnCancelaUltima, btnXML,
                           btnConfiguracoes, btnInfo, btnSair})
        b->setEnabled(habilitar);
    // "Sair" is enabled whatever habilitar says, so the window can always be closed from its
    // button.
    btnSair->setEnabled(true);
}

void TFormInicial::aguarde(bool mostrar) {
    // Created on first use with this window as parent; asking to hide it when it is not open does
    // nothing, because of Aberta.
    if (!m_aguarde) m_aguarde = new TfrmAguarde(this);
    if (mostrar)
        m_aguarde->mostra();
    else if (m_aguarde->Aberta)
        m_aguarde->fecha();
}

// A panel is never narrower than its text: the window widens when it must.
void TFormInicial::mostraStatus(int painel, const QString& texto) {
    // A panel index other than 0 or 1 is ignored.
    if (painel < 0 || painel >= 2) return;
    QLabel* p = m_painel[painel];
    p->setText(texto);
    // The needed width is the text's advance, plus the margin on both sides, plus 8 pixels. The
    // minimum only ever grows: a 300-pixel text with no margin needs 308, which is above 290, so
    // panel 0 becomes 308 wide.
    const int largura = p->fontMetrics().horizontalAdvance(texto) + 2 * p->margin() + 8;
    if (largura > p->minimumWidth()) p->setMinimumWidth(largura);
}

QString TFormInicial::textoStatus(int painel) const {
    // Any other index answers an empty string.
    return painel >= 0 && painel < 2 ? m_painel[painel]->text() : QString();
}

void TFormInicial::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Show events repeat, for example after a restore from minimised; only the first one schedules
    // the activation.
    if (m_ativada) return;
    m_ativada = true;
    // After the window is on screen, so the login dialog opens over it.
    QTimer::singleShot(0, this, &TFormInicial::primeiraAtivacao);
}

void TFormInicial::primeiraAtivacao() {
    // The wait cursor is restored whatever the activation answers.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = false;
    ExecutaOperacao(QStringLiteral("PrimeiraAtivacao"),
                    [this, &ok] { ok = m_controlador.PrimeiraAtivacao(); });
    QApplication::restoreOverrideCursor();
    // Focus goes to "Efetuar venda" only when the activation succeeded and the button is usable.
    if (ok && btnVenda->isVisible() && btnVenda->isEnabled()) btnVenda->setFocus();
    emit ativada(ok);
    // A failed activation closes the window, which still runs Finaliza through closeEvent.
    if (!ok) close();
}

void TFormInicial::configuracoes() {
    ExecutaOperacao(QStringLiteral("Configuracoes"), [this] {
        if (m_controlador.PodeAbrirConfiguracoes()) interacaoFiscal().abreTelaConfiguracoes();
    });
}

void TFormInicial::closeEvent(QCloseEvent* e) {
    // m_finalizada keeps a second close event from running Finaliza again; the event is accepted
    // either way.
    if (!m_finalizada) {
        m_finalizada = true;
        ExecutaOperacao(QStringLiteral("Finaliza"), [this] { m_controlador.Finaliza(); });
    }
    e->accept();
}

}  // namespace emissor
