// TFmtEdit's keystroke and paste filtering and its focus-dependent format; TTlInput's date.
#include "frame/ui/TFmtEdit.h"
#include "frame/ui/TTlInput.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace emissor;

namespace {

// The box in a shown window, focused, holding `texto` with the given selection (or the caret
// at `inicio` when `tamanho` is 0).
struct Janela {
    // The window is the parent of both editors, so destroying Janela also destroys them. outro
    // exists only to take the focus away from edit.
    QWidget janela;
    TFmtEdit* edit = new TFmtEdit(&janela);
    QLineEdit* outro = new QLineEdit(&janela);
    Janela() {
        auto* l = new QVBoxLayout(&janela);
        l->addWidget(edit);
        l->addWidget(outro);
        // Showing the window and making it active gives edit real focus, so focus-in and focus-out
        // reach it as they would for a user.
        janela.show();
        QApplication::setActiveWindow(&janela);
        edit->setFocus();
    }
    // A tamanho of 0 places the caret at inicio. Otherwise the range starting at inicio is
    // selected, and typing replaces it.
    void prepara(const QString& texto, int inicio, int tamanho) {
        edit->setText(texto);
        if (tamanho > 0)
            edit->setSelection(inicio, tamanho);
        else
            edit->setCursorPosition(inicio);
    }
};

}  // namespace

class TesteFmtEdit : public QObject {
    Q_OBJECT
private slots:
    void teclas_data();
    void teclas();
    void colar_data();
    void colar();
    void apagarTudoMostraZero();
    void formatoConformeOFoco();
    void dataDoTlInput_data();
    void dataDoTlInput();
};

void TesteFmtEdit::teclas_data() {
    QTest::addColumn<QString>("inicial");
    QTest::addColumn<int>("inicio");
    QTest::addColumn<int>("tamanho");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("esperado");
    // Worked cases: "12,34" with the caret at 5 refuses a third decimal digit. With positions 3–4
    // ("34") selected, the 5 replaces them, giving "12,5".
    QTest::newRow("terceira casa no fim") << "12,34" << 5 << 0 << "5"
                                          << "12,34";
    QTest::newRow("terceira casa com as casas selecionadas") << "12,34" << 3 << 2 << "5"
                                                             << "12,5";
    QTest::newRow("digito antes da virgula") << "12,34" << 0 << 0 << "9"
                                             << "912,34";
    // A typed point becomes a comma. A second comma is refused unless the existing one is inside
    // the selection: in "12,34", selecting "2,3" from 1 and typing "," gives "1,4".
    QTest::newRow("ponto vira virgula") << "12" << 2 << 0 << "."
                                        << "12,";
    QTest::newRow("segunda virgula") << "12,3" << 4 << 0 << ","
                                     << "12,3";
    QTest::newRow("virgula com a existente selecionada") << "12,34" << 1 << 3 << ","
                                                         << "1,4";
    // keyClicks sends each character in turn; every one of them (letters, signs and space) is
    // dropped, so the text stays "12".
    QTest::newRow("letras e sinais") << "12" << 2 << 0 << "a-+ e"
                                     << "12";
    QTest::newRow("numero inteiro") << "" << 0 << 0 << "1234,56"
                                    << "1234,56";
}

void TesteFmtEdit::teclas() {
    QFETCH(QString, inicial);
    QFETCH(int, inicio);
    QFETCH(int, tamanho);
    QFETCH(QString, digitado);
    QFETCH(QString, esperado);
    Janela j;
    j.prepara(inicial, inicio, tamanho);
    QTest::keyClicks(j.edit, digitado);
    QCOMPARE(j.edit->text(), esperado);
}

void TesteFmtEdit::colar_data() {
    QTest::addColumn<QString>("inicial");
    QTest::addColumn<int>("inicio");
    QTest::addColumn<int>("tamanho");
    QTest::addColumn<QString>("colado");
    QTest::addColumn<QString>("esperado");
    // A pasted string with one bad character is refused whole, not filtered: "1a" leaves the box
    // empty rather than "1".
    QTest::newRow("letra") << "" << 0 << 0 << "1a"
                           << "";
    QTest::newRow("numero com virgula") << "" << 0 << 0 << "12,5"
                                        << "12,5";
    QTest::newRow("ponto vira virgula") << "" << 0 << 0 << "1.5"
                                        << "1,5";
    // Pasting "3,1" at the end of "12,34" would bring a second comma, so nothing is pasted. With
    // all five characters selected, the same paste replaces them.
    QTest::newRow("segunda virgula") << "12,34" << 5 << 0 << "3,1"
                                     << "12,34";
    QTest::newRow("sobre a virgula selecionada") << "12,34" << 0 << 5 << "3,1"
                                                 << "3,1";
    QTest::newRow("digitos") << "12,34" << 0 << 0 << "7"
                             << "712,34";
}

void TesteFmtEdit::colar() {
    QFETCH(QString, inicial);
    QFETCH(int, inicio);
    QFETCH(int, tamanho);
    QFETCH(QString, colado);
    QFETCH(QString, esperado);
    Janela j;
    j.prepara(inicial, inicio, tamanho);
    // The paste goes through the system clipboard and a real Ctrl+V, so the edit's paste handling
    // runs as it would for a user.
    QApplication::clipboard()->setText(colado);
    QTest::keyClick(j.edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(j.edit->text(), esperado);
}

void TesteFmtEdit::apagarTudoMostraZero() {
    Janela j;
    j.edit->setValue(DecimalExato::de(1234, 2));
    j.edit->selectAll();
    QTest::keyClick(j.edit, Qt::Key_Backspace);
    // The value is zero as soon as the key is handled. The "0,00" text is awaited with
    // QTRY_COMPARE because it may appear only after further events.
    QCOMPARE(j.edit->Value(), 0.0);
    QTRY_COMPARE(j.edit->text(), QStringLiteral("0,00"));
}

void TesteFmtEdit::formatoConformeOFoco() {
    Janela j;
    j.edit->setFormat(QStringLiteral("#,##0.00"));
    // Worked value: de(12345, 1) shows as "1234,50" below, so the second argument counts the
    // decimal places of the first.
    j.edit->setValue(DecimalExato::de(12345, 1));
    // While focused, the edit shows the value without thousands separators, with the whole text
    // selected, ready to be typed over.
    QCOMPARE(j.edit->text(), QStringLiteral("1234,50"));
    QCOMPARE(j.edit->selectedText(), QStringLiteral("1234,50"));
    j.outro->setFocus();
    // Once focus moves to outro, the "#,##0.00" format applies, with a point for thousands and a
    // comma for decimals, so the text becomes "1.234,50".
    QTRY_COMPARE(j.edit->text(), QStringLiteral("1.234,50"));
    QCOMPARE(j.edit->Decimals(), 2);
}

void TesteFmtEdit::dataDoTlInput_data() {
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<bool>("habilitado");
    // 29/02/2024 is a leap day and is accepted; 31/02 and 29/02/2023 do not exist. A half-typed
    // date also keeps Continuar disabled.
    QTest::newRow("29/02/2024") << "29022024" << true;
    QTest::newRow("31/02/2024") << "31022024" << false;
    QTest::newRow("29/02/2023") << "29022023" << false;
    QTest::newRow("incompleta") << "2902" << false;
    // The constructor's last argument is 31/12/1899, so 30/12/1899, one day earlier, stays
    // disabled.
    QTest::newRow("antes do dia 1") << "30121899" << false;
}

void TesteFmtEdit::dataDoTlInput() {
    QFETCH(QString, digitado);
    QFETCH(bool, habilitado);
    TTlInput janela(QStringLiteral("Validade"), QStringLiteral("Forneça a validade"), QString(),
                    false, QDate(1899, 12, 31));
    janela.show();
    QVERIFY(!janela.Continuar->isEnabled());
    janela.Edit->setFocus();
    // The caret starts at 0, so the eight digits fill the field from its first position.
    janela.Edit->setCursorPosition(0);
    QTest::keyClicks(janela.Edit, digitado);
    QCOMPARE(janela.Continuar->isEnabled(), habilitado);
    // Esc never leaves a prompt that offers no "&Cancelar".
    QTest::keyClick(janela.Edit, Qt::Key_Escape);
    // The window must still be showing after Esc; no result is checked.
    QVERIFY(janela.isVisible());
}

QTEST_MAIN(TesteFmtEdit)
#include "tst_fmtedit.moc"
