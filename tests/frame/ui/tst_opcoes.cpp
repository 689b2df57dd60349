// The two option dialogs driven by real key events, alone and through InteracaoQt.
#include "DirigeModal.h"

#include "frame/Interacao.h"
#include "frame/ui/GrupoOpcoes.h"
#include "frame/ui/InteracaoQt.h"
#include "frame/ui/TTelaOpcoes.h"
#include "frame/ui/TfrmSelOpcao.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cmath>

using namespace emissor;

namespace {

// Records every box; the option dialogs must not be asked for through it here.
class InteracaoGravada final : public Interacao {
public:
    // Every box is kept in order for the cases to inspect; the answer is the box's own default, as
    // if the user pressed it.
    QList<CaixaMensagem> caixas;
    int mostraCaixa(const CaixaMensagem& caixa) override {
        caixas << caixa;
        return caixa.botaoPadrao;
    }
    int escolheTelaOpcoes(const PedidoTelaOpcoes&) override {
        // The option dialogs and the text prompt must not be reached through this interaction; any
        // call sets inesperado, which cleanup then fails on.
        inesperado = true;
        return -1;
    }
    int escolheSelOpcao(const PedidoSelOpcao&) override {
        inesperado = true;
        return -1;
    }
    std::optional<QString> pedeTexto(const PedidoTexto&) override {
        inesperado = true;
        return std::nullopt;
    }
    bool inesperado = false;
};

class TelaOpcoesDpi : public TTelaOpcoes {
public:
    explicit TelaOpcoesDpi(int dpi) : m_dpi(dpi) {}

protected:
    // Forcing the DPI makes the size checks the same on any screen the tests run on.
    int dpiTela() const override { return m_dpi; }

private:
    int m_dpi;
};

class SelOpcaoDpi : public TfrmSelOpcao {
public:
    explicit SelOpcaoDpi(int dpi) : m_dpi(dpi) {}

protected:
    int dpiTela() const override { return m_dpi; }

private:
    int m_dpi;
};

// The six captions expected in a period window, in order.
const QStringList kPeriodos{"Ontem", "Hoje", "Esta semana", "Este mês", "Mês anterior", "Este ano"};
const QStringList kTres{"Primeira", "Segunda", "Terceira"};

// Builds n captions, "Opção 1" to "Opção n", for the size cases.
QStringList opcoes(int n) {
    QStringList lista;
    for (int i = 1; i <= n; ++i) lista << QStringLiteral("Opção %1").arg(i);
    return lista;
}

template <class T>
T* filho(QWidget* janela, const QString& nome) {
    T* w = janela->findChild<T*>(nome);
    // The warning names the missing widget, so a null result that fails a later check can be
    // traced.
    if (!w) qWarning("no widget named %s", qPrintable(nome));
    return w;
}

// A click on the option's indicator (a wide option's centre lies outside its click area).
void escolhe(QWidget* janela, const QString& nome) {
    auto* opcao = filho<QRadioButton>(janela, nome);
    QVERIFY(opcao);
    // The click lands 4 px from the left at half height, which is where the indicator sits.
    QTest::mouseClick(opcao, Qt::LeftButton, {}, QPoint(4, opcao->height() / 2));
    // QVERIFY here returns from escolhe only: the failure is recorded, but the calling case goes
    // on.
    QVERIFY(opcao->isChecked());
}

bool mostraAtiva(QWidget* janela) {
    janela->show();
    janela->activateWindow();
    return QTest::qWaitForWindowActive(janela);
}

}  // namespace

class TesteOpcoes : public QObject {
    Q_OBJECT
    std::shared_ptr<InteracaoGravada> m_gravada;

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void telaOpcoes_escLimpaEFecha_data();
    void telaOpcoes_escLimpaEFecha();
    void telaOpcoes_periodo_data();
    void telaOpcoes_periodo();
    void telaOpcoes_enterFocaContinuarQueAceita();
    void telaOpcoes_continuarSemEscolhaAvisa();
    void telaOpcoes_cresceComMuitasOpcoes_data();
    void telaOpcoes_cresceComMuitasOpcoes();

    void selOpcao_legendasPadrao();
    void selOpcao_enterFocaOKQueAceita();
    void selOpcao_esc_data();
    void selOpcao_esc();
    void selOpcao_cresceNaPrimeiraExibicao_data();
    void selOpcao_cresceNaPrimeiraExibicao();

    void interacao_telaOpcoesReusada();
    void interacao_selOpcao();
};

void TesteOpcoes::initTestCase() {
    m_gravada = std::make_shared<InteracaoGravada>();
    // One recording interaction is installed for the whole run; init empties it before each case.
    instalaInteracao(m_gravada);
}

void TesteOpcoes::init() {
    m_gravada->caixas.clear();
    m_gravada->inesperado = false;
}

void TesteOpcoes::cleanup() { QVERIFY(!m_gravada->inesperado); }

void TesteOpcoes::telaOpcoes_escLimpaEFecha_data() {
    QTest::addColumn<QString>("foco");
    QTest::newRow("foco na opção") << "rgOpcoesItem1";
    QTest::newRow("foco no botão") << "btnContinuar";
}

// Esc works whichever control has the focus, only on release, and leaves no choice behind.
void TesteOpcoes::telaOpcoes_escLimpaEFecha() {
    QFETCH(QString, foco);
    TTelaOpcoes tela;
    tela.rgOpcoes->defineItens(kTres);
    tela.rgOpcoes->defineItemIndex(1);
    bool abertaAposPressionar = false;
    auto conducao = teste::quandoModal<TTelaOpcoes>([&](TTelaOpcoes* t) {
        QWidget* alvo = filho<QWidget>(t, foco);
        QVERIFY(alvo);
        alvo->setFocus();
        // Press and release are sent apart, so the check between them can see that the dialog is
        // still open after the press.
        QTest::keyPress(alvo, Qt::Key_Escape);
        abertaAposPressionar = t->isVisible();
        QTest::keyRelease(alvo, Qt::Key_Escape);
    });
    const int resultado = tela.exec();
    QVERIFY(conducao->executada);
    QVERIFY(!conducao->forcada);
    QVERIFY(abertaAposPressionar);
    QCOMPARE(resultado, int(QDialog::Rejected));
    // The item chosen beforehand (index 1) must be gone after Esc, not merely left unconfirmed.
    QCOMPARE(tela.rgOpcoes->itemIndex(), -1);
}

void TesteOpcoes::telaOpcoes_periodo_data() {
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("altura");
    // Worked scaling: the heights follow 260 × dpi / 96, so 120 dpi gives 325 and 144 dpi gives
    // 390.
    QTest::newRow("96 dpi") << 96 << 260;
    QTest::newRow("120 dpi") << 120 << 325;
    QTest::newRow("144 dpi") << 144 << 390;
}

// The periods need nothing from the caller and are not repeated when the window is reused.
void TesteOpcoes::telaOpcoes_periodo() {
    QFETCH(int, dpi);
    QFETCH(int, altura);
    TelaOpcoesDpi tela(dpi);
    tela.Tipo = TTipoOpcoes::toPeriodo;
    // The second pass reuses the same window. The same six items and height show that a new
    // showing neither duplicates the periods nor grows again.
    for (int vez = 0; vez < 2; ++vez) {
        tela.show();
        QCOMPARE(tela.rgOpcoes->itens(), kPeriodos);
        QCOMPARE(tela.rgOpcoes->legenda(), QStringLiteral(" Selecione o período desejado "));
        QCOMPARE(tela.height(), altura);
        tela.hide();
    }
}

void TesteOpcoes::telaOpcoes_enterFocaContinuarQueAceita() {
    TTelaOpcoes tela;
    tela.rgOpcoes->defineItens(kTres);
    QVERIFY(mostraAtiva(&tela));
    auto* opcao = filho<QRadioButton>(&tela, "rgOpcoesItem0");
    auto* continuar = filho<QPushButton>(&tela, "btnContinuar");
    QVERIFY(opcao && continuar);
    QCOMPARE(continuar->text(), QStringLiteral("&Continuar"));
    opcao->setFocus();
    // Return on an option moves the focus to Continuar and leaves the window open; only Return on
    // Continuar, once an option is chosen, accepts.
    QTest::keyClick(opcao, Qt::Key_Return);
    QVERIFY(continuar->hasFocus());
    QVERIFY(tela.isVisible());

    escolhe(&tela, "rgOpcoesItem2");
    QTest::keyClick(continuar, Qt::Key_Return);
    QVERIFY(!tela.isVisible());
    QCOMPARE(tela.result(), int(QDialog::Accepted));
    QCOMPARE(tela.rgOpcoes->itemIndex(), 2);
    QVERIFY(m_gravada->caixas.isEmpty());
}

void TesteOpcoes::telaOpcoes_continuarSemEscolhaAvisa() {
    TTelaOpcoes tela;
    tela.rgOpcoes->defineItens(kTres);
    QVERIFY(mostraAtiva(&tela));
    QTest::mouseClick(filho<QPushButton>(&tela, "btnContinuar"), Qt::LeftButton);
    QCOMPARE(m_gravada->caixas.size(), 1);
    // The warning goes through the recording interaction, which returns the box's default; the
    // window stays open and unaccepted.
    QCOMPARE(m_gravada->caixas[0].texto, QStringLiteral("Selecione uma opção acima."));
    QCOMPARE(m_gravada->caixas[0].icone, IconeCaixa::Aviso);
    QVERIFY(tela.isVisible());
    QVERIFY(tela.result() != QDialog::Accepted);
}

void TesteOpcoes::telaOpcoes_cresceComMuitasOpcoes_data() {
    QTest::addColumn<int>("quantas");
    QTest::addColumn<int>("alturaInicial");
    QTest::addColumn<int>("alturaFinal");
    // Worked growth: 7, 8 and 10 options add 105, 120 and 150 px, which is 15 px per option. Six
    // options add nothing, and 8 options starting at 250 px also keep their height.
    QTest::newRow("6 opções") << 6 << 220 << 220;
    QTest::newRow("7 opções") << 7 << 220 << 325;
    QTest::newRow("10 opções") << 10 << 220 << 370;
    QTest::newRow("8 opções, 249 px") << 8 << 249 << 369;
    QTest::newRow("8 opções, 250 px") << 8 << 250 << 250;
}

void TesteOpcoes::telaOpcoes_cresceComMuitasOpcoes() {
    QFETCH(int, quantas);
    QFETCH(int, alturaInicial);
    QFETCH(int, alturaFinal);
    TTelaOpcoes tela;
    tela.rgOpcoes->defineItens(opcoes(quantas));
    // The fixed height is set before the first show, and the comparison reads the height after
    // showing.
    tela.setFixedHeight(alturaInicial);
    tela.show();
    QCOMPARE(tela.height(), alturaFinal);
}

void TesteOpcoes::selOpcao_legendasPadrao() {
    TfrmSelOpcao sel;
    QCOMPARE(sel.windowTitle(), QStringLiteral("Selecione"));
    QCOMPARE(filho<GrupoOpcoes>(&sel, "opcao")->legenda(), QStringLiteral(" O que deseja fazer? "));
    QCOMPARE(filho<QPushButton>(&sel, "btnOK")->text(), QStringLiteral("OK"));
}

void TesteOpcoes::selOpcao_enterFocaOKQueAceita() {
    TfrmSelOpcao sel;
    sel.opcao->defineItens(kTres);
    QVERIFY(mostraAtiva(&sel));
    auto* opcao = filho<QRadioButton>(&sel, "opcaoItem1");
    auto* ok = filho<QPushButton>(&sel, "btnOK");
    QVERIFY(opcao && ok);
    escolhe(&sel, "opcaoItem1");
    opcao->setFocus();
    QTest::keyClick(opcao, Qt::Key_Return);
    QVERIFY(ok->hasFocus());
    QVERIFY(sel.isVisible());

    QTest::keyClick(ok, Qt::Key_Return);
    QVERIFY(!sel.isVisible());
    QCOMPARE(sel.result(), int(QDialog::Accepted));
    QCOMPARE(sel.opcao->itemIndex(), 1);
}

void TesteOpcoes::selOpcao_esc_data() {
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("escolhida");
    QTest::addColumn<int>("esperada");
    QTest::newRow("tag 0, nada escolhido") << 0 << -1 << -1;
    // With tag 0, Esc keeps whatever was chosen, nothing or index 2. With tag 1, the result is
    // index 1 either way. Tag 2 with nothing chosen stays at -1.
    QTest::newRow("tag 0, terceira escolhida") << 0 << 2 << 2;
    QTest::newRow("tag 1, nada escolhido") << 1 << -1 << 1;
    QTest::newRow("tag 1, terceira escolhida") << 1 << 2 << 1;
    QTest::newRow("tag 2") << 2 << -1 << -1;
}

// Esc closes; the caller then acts on what is selected, item 2 when the tag asks for it.
void TesteOpcoes::selOpcao_esc() {
    QFETCH(int, tag);
    QFETCH(int, escolhida);
    QFETCH(int, esperada);
    TfrmSelOpcao sel;
    sel.opcao->defineItens(kTres);
    sel.opcao->defineItemIndex(escolhida);
    sel.Tag = tag;
    QVERIFY(mostraAtiva(&sel));
    auto* opcao = filho<QRadioButton>(&sel, "opcaoItem0");
    opcao->setFocus();
    QTest::keyClick(opcao, Qt::Key_Escape);
    QVERIFY(!sel.isVisible());
    QCOMPARE(sel.result(), int(QDialog::Rejected));
    QCOMPARE(sel.opcao->itemIndex(), esperada);
}

void TesteOpcoes::selOpcao_cresceNaPrimeiraExibicao_data() {
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QSize>("acrescimo");
    // At 96 and 100 dpi the window keeps its size, while at 120 dpi it grows by 200 × 100 px.
    QTest::newRow("96 dpi") << 96 << QSize(0, 0);
    QTest::newRow("100 dpi") << 100 << QSize(0, 0);
    QTest::newRow("120 dpi") << 120 << QSize(200, 100);
}

void TesteOpcoes::selOpcao_cresceNaPrimeiraExibicao() {
    QFETCH(int, dpi);
    QFETCH(QSize, acrescimo);
    SelOpcaoDpi sel(dpi);
    sel.resize(400, 250);
    sel.show();
    QCOMPARE(sel.size(), QSize(400, 250) + acrescimo);
    // After hiding, the size is set back to 400 × 250; showing again must not grow it, since the
    // growth applies only on the first showing.
    sel.hide();
    sel.resize(400, 250);
    sel.show();
    QCOMPARE(sel.size(), QSize(400, 250));
}

// One window for every request; each request starts from the window's own captions.
void TesteOpcoes::interacao_telaOpcoesReusada() {
    InteracaoQt iq;
    PedidoTelaOpcoes pedido;
    pedido.tituloJanela = QStringLiteral("Bancos de dados");
    pedido.tituloGrupo = QStringLiteral(" Selecione o banco ");
    pedido.opcoes = kTres;
    QStringList vistas;
    auto conducao = teste::quandoModal<TTelaOpcoes>([&](TTelaOpcoes* t) {
        vistas << t->windowTitle() << t->rgOpcoes->legenda() << t->rgOpcoes->itens();
        escolhe(t, "rgOpcoesItem2");
        QTest::mouseClick(filho<QPushButton>(t, "btnContinuar"), Qt::LeftButton);
    });
    // The handler chose the third item, index 2, and clicked Continuar, so the request answers 2.
    QCOMPARE(iq.escolheTelaOpcoes(pedido), 2);
    QVERIFY(conducao->executada && !conducao->forcada);
    QCOMPARE(vistas, QStringList() << pedido.tituloJanela << pedido.tituloGrupo << kTres);
    TTelaOpcoes* primeira = iq.telaOpcoes();

    PedidoTelaOpcoes outro;
    outro.opcoes = QStringList{"Sim", "Não"};
    vistas.clear();
    conducao = teste::quandoModal<TTelaOpcoes>([&](TTelaOpcoes* t) {
        vistas << t->windowTitle() << t->rgOpcoes->itens();
        escolhe(t, "rgOpcoesItem0");
        QTest::keyClick(teste::alvoTeclado(t), Qt::Key_Escape);
    });
    // The second request sets no titles. The window shows its own default title, not the first
    // request's, and Esc answers -1 even though item 0 was clicked.
    QCOMPARE(iq.escolheTelaOpcoes(outro), -1);
    QVERIFY(conducao->executada && !conducao->forcada);
    QCOMPARE(vistas, QStringList() << "Selecione uma das opções" << outro.opcoes);
    // The same window object serves both requests.
    QCOMPARE(iq.telaOpcoes(), primeira);
}

void TesteOpcoes::interacao_selOpcao() {
    InteracaoQt iq;
    PedidoSelOpcao pedido;
    pedido.tituloGrupo = QStringLiteral(" Imprimir o extrato? ");
    pedido.opcoes = kTres;
    pedido.tag = 1;
    QStringList vistas;
    auto conducao = teste::quandoModal<TfrmSelOpcao>([&](TfrmSelOpcao* s) {
        vistas << s->windowTitle() << s->opcao->legenda() << s->opcao->itens();
        QTest::keyClick(teste::alvoTeclado(s), Qt::Key_Escape);
    });
    // Tag 1 with Esc and nothing chosen answers 1, as in the matching selOpcao_esc row.
    QCOMPARE(iq.escolheSelOpcao(pedido), 1);
    QVERIFY(conducao->executada && !conducao->forcada);
    QCOMPARE(vistas, QStringList() << "Selecione" << pedido.tituloGrupo << kTres);

    PedidoSelOpcao outro;
    outro.tituloJanela = QStringLiteral("Troca");
    outro.opcoes = QStringList{"Pelo cupom", "Pelo cliente"};
    vistas.clear();
    conducao = teste::quandoModal<TfrmSelOpcao>([&](TfrmSelOpcao* s) {
        vistas << s->windowTitle() << s->opcao->legenda();
        escolhe(s, "opcaoItem1");
        QTest::mouseClick(filho<QPushButton>(s, "btnOK"), Qt::LeftButton);
    });
    QCOMPARE(iq.escolheSelOpcao(outro), 1);
    QVERIFY(conducao->executada && !conducao->forcada);
    // With no group title in the request, the window's own legend returns rather than the previous
    // request's.
    QCOMPARE(vistas, QStringList() << "Troca"
                                   << " O que deseja fazer? ");

    // A disabled option cannot be chosen by click; a width alone is applied.
    PedidoSelOpcao parcial;
    parcial.opcoes = kTres;
    parcial.desabilitadas = {0};
    parcial.largura = 300;
    int largura = 0;
    // The flag starts as true, so it is cleared only when the handler ran, the disabled option
    // stayed unchecked, and it is reported as disabled.
    bool marcouDesabilitada = true;
    conducao = teste::quandoModal<TfrmSelOpcao>([&](TfrmSelOpcao* s) {
        largura = s->width();
        auto* primeira = filho<QRadioButton>(s, "opcaoItem0");
        QTest::mouseClick(primeira, Qt::LeftButton, {}, QPoint(4, primeira->height() / 2));
        marcouDesabilitada = primeira->isChecked() || primeira->isEnabled();
        escolhe(s, "opcaoItem2");
        QTest::mouseClick(filho<QPushButton>(s, "btnOK"), Qt::LeftButton);
    });
    QCOMPARE(iq.escolheSelOpcao(parcial), 2);
    QVERIFY(conducao->executada && !conducao->forcada);
    QVERIFY(!marcouDesabilitada);
    QCOMPARE(largura, 300);

    // A width too small for an option's text gives way to the text.
    PedidoSelOpcao estreito;
    estreito.opcoes = {
        QStringLiteral("&Enviar arquivos XML para o contador da empresa emitente, por e-mail"),
        QStringLiteral("&Abrir a pasta")};
    // The 200 px asked for is narrower than the first option's text needs. The check below
    // requires the window to be wider than that option's sizeHint.
    estreito.largura = 200;
    int precisa = 0;
    conducao = teste::quandoModal<TfrmSelOpcao>([&](TfrmSelOpcao* s) {
        largura = s->width();
        precisa = filho<QRadioButton>(s, "opcaoItem0")->sizeHint().width();
        QTest::keyClick(teste::alvoTeclado(s), Qt::Key_Escape);
    });
    iq.escolheSelOpcao(estreito);
    QVERIFY(conducao->executada && !conducao->forcada);
    QVERIFY2(largura > precisa, qPrintable(QStringLiteral("%1 <= %2").arg(largura).arg(precisa)));
}

QTEST_MAIN(TesteOpcoes)
#include "tst_opcoes.moc"
