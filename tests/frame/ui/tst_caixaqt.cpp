// Message boxes of InteracaoQt answered with real key presses and clicks.
#include "DirigeModal.h"

#include "frame/Interacao.h"
#include "frame/ui/InteracaoQt.h"
#include "frame/ui/TraducaoQt.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <memory>

using namespace emissor;

// Declaring both enums as metatypes lets the QTest data columns below hold them and lets QFETCH
// read them back.
Q_DECLARE_METATYPE(emissor::BotoesCaixa)
Q_DECLARE_METATYPE(emissor::IconeCaixa)

namespace {

// Only the text and title are fixed here; callers pick the buttons and the default answer, and
// aparencia overwrites the title and adds an icon and bipe on its own copy.
CaixaMensagem caixa(BotoesCaixa botoes, int padrao) {
    CaixaMensagem c;
    c.texto = QStringLiteral("Confirma a operação?");
    c.titulo = QStringLiteral("Atenção");
    c.botoes = botoes;
    c.botaoPadrao = padrao;
    return c;
}

}  // namespace

class TesteCaixaQt : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void resposta_data();
    void resposta();
    void aparencia_data();
    void aparencia();
    void cursorDeSetaDuranteACaixa();
    void caixaPedidaDeOutraThread();
    void botoesEmPortugues_data();
    void botoesEmPortugues();
};

// A row with tecla 0 clicks the QMessageBox button named in clique; any other row presses that
// key. Esc on a box whose only button is Ok still answers mrOk, while on Ok/Cancelar it answers
// mrCancelar even when Ok is the default.
void TesteCaixaQt::resposta_data() {
    QTest::addColumn<BotoesCaixa>("botoes");
    QTest::addColumn<int>("padrao");
    QTest::addColumn<int>("tecla");   // 0: click the button below instead
    QTest::addColumn<int>("clique");  // QMessageBox::StandardButton
    QTest::addColumn<int>("esperada");
    using B = BotoesCaixa;
    const int enter = Qt::Key_Return, esc = Qt::Key_Escape;
    QTest::newRow("Ok, Enter") << B::Ok << int(mrOk) << enter << 0 << int(mrOk);
    QTest::newRow("Ok, Esc") << B::Ok << int(mrOk) << esc << 0 << int(mrOk);
    QTest::newRow("OkCancelar padrão Ok, Enter")
        << B::OkCancelar << int(mrOk) << enter << 0 << int(mrOk);
    QTest::newRow("OkCancelar padrão Cancelar, Enter")
        << B::OkCancelar << int(mrCancelar) << enter << 0 << int(mrCancelar);
    QTest::newRow("OkCancelar, Esc") << B::OkCancelar << int(mrOk) << esc << 0 << int(mrCancelar);
    QTest::newRow("OkCancelar, clique em Cancelar")
        << B::OkCancelar << int(mrOk) << 0 << int(QMessageBox::Cancel) << int(mrCancelar);
    QTest::newRow("SimNao padrão Não, Enter")
        << B::SimNao << int(mrNao) << enter << 0 << int(mrNao);
    QTest::newRow("SimNao padrão Sim, Enter")
        << B::SimNao << int(mrSim) << enter << 0 << int(mrSim);
    QTest::newRow("SimNao padrão Não, clique em Sim")
        << B::SimNao << int(mrNao) << 0 << int(QMessageBox::Yes) << int(mrSim);
    QTest::newRow("SimNao padrão Sim, clique em Não")
        << B::SimNao << int(mrSim) << 0 << int(QMessageBox::No) << int(mrNao);
}

// The key goes where a real one would: the focused control, which starts on the default.
void TesteCaixaQt::resposta() {
    QFETCH(BotoesCaixa, botoes);
    QFETCH(int, padrao);
    QFETCH(int, tecla);
    QFETCH(int, clique);
    QFETCH(int, esperada);
    InteracaoQt iq;
    // The handler must be in place before mostraCaixa, because that call returns only once the box
    // has been answered; by then the handler has run on the open box.
    auto conducao = teste::quandoModal<QMessageBox>([&](QMessageBox* box) {
        if (tecla) {
            QTest::keyClick(teste::alvoTeclado(box), Qt::Key(tecla));
            return;
        }
        // The StandardButton value comes from the clique column, so a row whose button is not on
        // the box fails here instead of clicking nothing.
        QAbstractButton* botao = box->button(QMessageBox::StandardButton(clique));
        QVERIFY(botao);
        QTest::mouseClick(botao, Qt::LeftButton);
    });
    // The answer must equal esperada, and conducao must then report executada and not forcada; a
    // box closed any other way fails one of these checks.
    QCOMPARE(iq.mostraCaixa(caixa(botoes, padrao)), esperada);
    QVERIFY(conducao->executada);
    QVERIFY(!conducao->forcada);
}

void TesteCaixaQt::aparencia_data() {
    QTest::addColumn<IconeCaixa>("icone");
    QTest::addColumn<int>("iconeQt");
    QTest::addColumn<BotoesCaixa>("botoes");
    QTest::addColumn<int>("botoesQt");
    QTest::newRow("informação") << IconeCaixa::Informacao << int(QMessageBox::Information)
                                << BotoesCaixa::Ok << int(QMessageBox::Ok);
    QTest::newRow("pergunta") << IconeCaixa::Pergunta << int(QMessageBox::Question)
                              << BotoesCaixa::SimNao << int(QMessageBox::Yes | QMessageBox::No);
    QTest::newRow("aviso") << IconeCaixa::Aviso << int(QMessageBox::Warning)
                           << BotoesCaixa::OkCancelar << int(QMessageBox::Ok | QMessageBox::Cancel);
    QTest::newRow("sim, não e cancelar")
        << IconeCaixa::Aviso << int(QMessageBox::Warning) << BotoesCaixa::SimNaoCancelar
        << int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QTest::newRow("erro") << IconeCaixa::Erro << int(QMessageBox::Critical) << BotoesCaixa::Ok
                          << int(QMessageBox::Ok);
    QTest::newRow("sem ícone") << IconeCaixa::Nenhum << int(QMessageBox::NoIcon)
                               << BotoesCaixa::SimNao << int(QMessageBox::Yes | QMessageBox::No);
}

void TesteCaixaQt::aparencia() {
    QFETCH(IconeCaixa, icone);
    QFETCH(int, iconeQt);
    QFETCH(BotoesCaixa, botoes);
    QFETCH(int, botoesQt);
    // SimNao and SimNaoCancelar have no Ok button, so their default is mrSim. Every other row uses
    // mrOk, which keeps the default on a button that exists for the handler to click.
    const bool simNao = botoes == BotoesCaixa::SimNao || botoes == BotoesCaixa::SimNaoCancelar;
    CaixaMensagem c = caixa(botoes, simNao ? mrSim : mrOk);
    c.icone = icone;
    c.titulo = QStringLiteral("ERRO");
    c.bipe = true;
    QString titulo, texto;
    // Starting at -1 (no QMessageBox value) makes a handler that never ran fail the comparisons
    // below rather than pass by chance.
    int iconeVisto = -1, botoesVistos = -1;
    auto conducao = teste::quandoModal<QMessageBox>([&](QMessageBox* box) {
        titulo = box->windowTitle();
        texto = box->text();
        iconeVisto = box->icon();
        // The standard buttons are compared as an OR of flags. For example, OkCancelar must show
        // exactly Ok | Cancel.
        botoesVistos = int(box->standardButtons());
        box->defaultButton()->click();
    });
    InteracaoQt iq;
    iq.mostraCaixa(c);
    QVERIFY(conducao->executada && !conducao->forcada);
    QCOMPARE(titulo, c.titulo);
    QCOMPARE(texto, c.texto);
    QCOMPARE(iconeVisto, iconeQt);
    QCOMPARE(botoesVistos, botoesQt);
}

// A wait cursor set by the caller gives way to the arrow while the box waits, then returns.
void TesteCaixaQt::cursorDeSetaDuranteACaixa() {
    InteracaoQt iq;
    // This pushes one entry onto Qt's override-cursor stack, standing in for a caller that is
    // busy.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int formaDurante = -1;
    auto conducao = teste::quandoModal<QMessageBox>([&](QMessageBox* box) {
        // A missing override cursor leaves formaDurante at -1, which fails the arrow comparison.
        if (const QCursor* c = QApplication::overrideCursor()) formaDurante = c->shape();
        QTest::keyClick(teste::alvoTeclado(box), Qt::Key_Return);
    });
    QCOMPARE(iq.mostraCaixa(caixa(BotoesCaixa::Ok, mrOk)), int(mrOk));
    QVERIFY(conducao->executada && !conducao->forcada);
    QCOMPARE(formaDurante, int(Qt::ArrowCursor));
    // After the call the wait cursor must be on top again. A single restore must also leave the
    // stack empty, so mostraCaixa has to remove whatever it pushed.
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QApplication::restoreOverrideCursor();
    QVERIFY(!QApplication::overrideCursor());
}

// The event log may ask from a worker thread: the box still lives on the GUI thread, and
// the key pressed there (Y, not the default) is the worker's answer.
void TesteCaixaQt::caixaPedidaDeOutraThread() {
    InteracaoQt iq;
    QThread* threadDaCaixa = nullptr;
    auto conducao = teste::quandoModal<QMessageBox>([&](QMessageBox* box) {
        // The box's thread is recorded here and compared with the application thread after the
        // worker ends.
        threadDaCaixa = box->thread();
        QTest::keyClick(teste::alvoTeclado(box), Qt::Key_Y);
        // Only this case waits inside the handler. Y is a mnemonic whose click comes a little
        // later, and the check runs while the box is still on screen.
        QTRY_VERIFY(!box->isVisible());  // the Y mnemonic clicks after a short animation
    });
    QThread* threadQuePediu = nullptr;
    int respostaNaThread = -1;
    // The worker captures iq and the locals by reference, so the test must not leave this scope
    // until the thread has finished, which the wait below ensures.
    std::unique_ptr<QThread> trabalhador(QThread::create([&] {
        threadQuePediu = QThread::currentThread();
        respostaNaThread = iq.mostraCaixa(caixa(BotoesCaixa::SimNao, mrNao));
    }));
    trabalhador->start();
    // Joining the thread directly would block the GUI thread the box needs.
    // QTRY_VERIFY_WITH_TIMEOUT keeps processing events while polling, for up to 20000 ms.
    QTRY_VERIFY_WITH_TIMEOUT(trabalhador->isFinished(), 20000);
    QVERIFY(threadQuePediu && threadQuePediu != qApp->thread());
    QVERIFY(conducao->executada && !conducao->forcada);
    QCOMPARE(threadDaCaixa, qApp->thread());
    // The default was mrNao, so mrSim here can only come from the Y pressed on the GUI thread.
    QCOMPARE(respostaNaThread, int(mrSim));
}

// A failed case must not leave its cursor to the next one.
void TesteCaixaQt::botoesEmPortugues_data() {
    QTest::addColumn<BotoesCaixa>("botoes");
    QTest::addColumn<QStringList>("legendas");
    // The Sim/Não captions carry & mnemonics; OK and Cancelar are expected without them.
    QTest::newRow("sim e não") << BotoesCaixa::SimNao
                               << QStringList{QStringLiteral("&Sim"), QStringLiteral("&Não")};
    QTest::newRow("ok e cancelar")
        << BotoesCaixa::OkCancelar << QStringList{QStringLiteral("OK"), QStringLiteral("Cancelar")};
}

// Qt's standard buttons speak the cashier's language once the program loads Qt's translation.
void TesteCaixaQt::botoesEmPortugues() {
    QFETCH(BotoesCaixa, botoes);
    // The translation must load before the box is built. If loading fails, the case stops here,
    // before any button is read.
    QVERIFY(InstalaTraducaoQt(*QCoreApplication::instance()));
    QStringList vistas;
    auto conducao = teste::quandoModal<QMessageBox>([&](QMessageBox* box) {
        for (QAbstractButton* b : box->buttons()) vistas << b->text();
        box->defaultButton()->click();
    });
    InteracaoQt iq;
    iq.mostraCaixa(caixa(botoes, botoes == BotoesCaixa::SimNao ? mrSim : mrOk));
    QVERIFY(conducao->executada && !conducao->forcada);
    // Both lists are sorted first, so the comparison ignores the order in which buttons() lists
    // them.
    vistas.sort();
    QFETCH(QStringList, legendas);
    QStringList esperadas = legendas;
    esperadas.sort();
    QCOMPARE(vistas, esperadas);
}

// Override cursors stack, so restoring until none is left undoes any number of them, for example
// one left when cursorDeSetaDuranteACaixa stops at a failed check before its own restore.
void TesteCaixaQt::cleanup() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

QTEST_MAIN(TesteCaixaQt)
#include "tst_caixaqt.moc"
