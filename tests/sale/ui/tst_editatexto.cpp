// The observation editor driven by the keyboard: typed lines confirmed with OK come back
// trimmed; "Cancelar" and Esc answer nothing.
#include "frame/Interacao.h"
#include "frame/ui/DirigeModal.h"
#include "sale/ui/TfrmEditaTexto.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace emissor;

class TesteEditaTexto : public QObject {
    Q_OBJECT
private slots:
    void confirmaOuCancela_data();
    void confirmaOuCancela();
};

void TesteEditaTexto::confirmaOuCancela_data() {
    QTest::addColumn<QString>("botao");  // empty: Esc
    QTest::addColumn<bool>("confirmado");
    QTest::newRow("OK") << "btnOK" << true;
    QTest::newRow("Cancelar") << "btnCancelar" << false;
    QTest::newRow("Esc") << "" << false;
}

void TesteEditaTexto::confirmaOuCancela() {
    QFETCH(QString, botao);
    QFETCH(bool, confirmado);
    auto conducao = ::teste::quandoModal<TfrmEditaTexto>([botao](TfrmEditaTexto* tela) {
        QCOMPARE(tela->windowTitle(), QStringLiteral("Impressão do comprovante de venda"));
        auto* memo = tela->findChild<QPlainTextEdit*>(QStringLiteral("Memo"));
        QVERIFY(memo);
        // The text is given as "\n  Obs antiga \n" but shows trimmed.
        QCOMPARE(memo->toPlainText(), QStringLiteral("Obs antiga"));
        // Ctrl+End puts the cursor after the existing text before anything is typed.
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        // Enter breaks a line inside the text; it does not close the window.
        QTest::keyClick(memo, Qt::Key_Return);
        // The trailing spaces and the two empty lines typed after them must be dropped. Only "Obs
        // antiga\nnova linha" may come back.
        QTest::keyClicks(memo, QStringLiteral("nova linha  "));
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClick(memo, Qt::Key_Return);
        QVERIFY(tela->isVisible());
        if (botao.isEmpty())
            QTest::keyClick(memo, Qt::Key_Escape);
        else
            QTest::keyClick(tela->findChild<QPushButton*>(botao), Qt::Key_Space);
    });
    // With no parent, Edita returns a value only when OK confirms. Otherwise it returns an empty
    // optional.
    const std::optional<QString> r = TfrmEditaTexto::Edita(
        nullptr, {QStringLiteral("Impressão do comprovante de venda"),
                  QStringLiteral("Observações"), QStringLiteral("\n  Obs antiga \n")});
    QVERIFY(conducao->executada);
    QVERIFY(!conducao->forcada);
    QCOMPARE(r, confirmado ? std::optional<QString>(QStringLiteral("Obs antiga\nnova linha"))
                           : std::optional<QString>());
}

QTEST_MAIN(TesteEditaTexto)
#include "tst_editatexto.moc"
