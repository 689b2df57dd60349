// The start-up progress window through the interface the start-up sees.
#include "frame/ui/TfrmProgresso.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

using namespace emissor;

// Each slot builds its own TfrmProgresso on the stack, so no window state carries between cases;
// only the application-wide override cursor can, which cleanup clears.
class TesteProgresso : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void estadoInicial();
    void incrementaAvancaETrocaOTexto();
    void naoPassaDoFim();
    void fecharRestauraOCursor();
};

// A window that is neither shown nor stepped already has the 0 to 11 bar at zero and has pushed no
// cursor. The widgets are looked up by object name, so renaming them in the form fails this case
// first.
void TesteProgresso::estadoInicial() {
    TfrmProgresso janela;
    QCOMPARE(janela.windowTitle(), QStringLiteral("Módulo de emissão de NFC-e"));
    auto* rotulo = janela.findChild<QLabel*>("LabelAguarde");
    auto* gauge = janela.findChild<QProgressBar*>("Gauge");
    QVERIFY(rotulo && gauge);
    QCOMPARE(rotulo->text(), QStringLiteral("Aguarde..."));
    QCOMPARE(gauge->minimum(), 0);
    QCOMPARE(gauge->maximum(), 11);
    QCOMPARE(gauge->value(), 0);
    QVERIFY(!QApplication::overrideCursor());
}

// The window is driven through a Progresso reference, so Incrementa and fecha must reach the
// window's own behaviour through the base interface. The first step moves the bar to 1 and puts up
// the wait cursor.
void TesteProgresso::incrementaAvancaETrocaOTexto() {
    TfrmProgresso janela;
    janela.show();
    Progresso& progresso = janela;
    progresso.Incrementa(QStringLiteral("Conectando ao banco de dados..."));
    QCOMPARE(janela.Gauge->value(), 1);
    QCOMPARE(janela.LabelAguarde->text(), QStringLiteral("Conectando ao banco de dados..."));
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    // An empty text still advances the bar, from 1 to 2, but keeps the label from the previous
    // step.
    progresso.Incrementa(QString());
    QCOMPARE(janela.Gauge->value(), 2);
    QCOMPARE(janela.LabelAguarde->text(), QStringLiteral("Conectando ao banco de dados..."));
    progresso.fecha();
    QVERIFY(!janela.isVisible());
}

// Fifteen steps against a maximum of 11 stop at 11. The window is closed at the end so the cursor
// pushed by the first step is restored.
void TesteProgresso::naoPassaDoFim() {
    TfrmProgresso janela;
    for (int i = 0; i < 15; ++i) janela.Incrementa(QString());
    QCOMPARE(janela.Gauge->value(), 11);
    janela.fecha();
}

// The cursor is set once however many steps, so one close leaves no wait cursor behind.
void TesteProgresso::fecharRestauraOCursor() {
    TfrmProgresso janela;
    janela.show();
    for (int i = 0; i < 3; ++i) janela.Incrementa(QStringLiteral("Passo %1").arg(i));
    QVERIFY(QApplication::overrideCursor());
    janela.fecha();
    QVERIFY(!QApplication::overrideCursor());
}

// A failed case must not leave its cursor to the next one.
void TesteProgresso::cleanup() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

QTEST_MAIN(TesteProgresso)
#include "tst_progresso.moc"
