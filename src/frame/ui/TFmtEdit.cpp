/*
 * A line edit for amounts that keeps an exact decimal in m_valor. mostra writes the value as text
 * through FormataPadrao, using the full format without focus and only its '#', '0' and '.'
 * characters with focus. While it does so, m_interno is set so that textoMudou does not report the
 * change as operator input. textoMudou parses every text change back into m_valor and emits
 * alterado for operator edits. keyPressEvent and colar filter what may be typed or pasted.
 */
#include "frame/ui/TFmtEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

namespace emissor {
namespace {

// "#,##0.00" becomes "##0.00", which drops the thousands grouping while editing.
QString somentePadrao(const QString& padrao) {
    QString r;
    for (QChar c : padrao)
        if (c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char('0')) r += c;
    return r;
}

}  // namespace

TFmtEdit::TFmtEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setAcceptDrops(false);
    connect(this, &QLineEdit::textChanged, this, &TFmtEdit::textoMudou);
    mostra();
}

double TFmtEdit::Value() const { return m_valor.paraTexto(DecimalExato::kMaxCasas).toDouble(); }

void TFmtEdit::setValue(DecimalExato valor) {
    // An equal value skips the redisplay only when text is shown, so an empty box is still
    // redrawn.
    if (valor == m_valor && !text().isEmpty()) return;
    m_valor = valor;
    mostra();
}

void TFmtEdit::setValue(double valor) {
    // Passes through 6-decimal text, so 1.23456789 becomes 1.234568. If parsing fails, the default
    // DecimalExato is used.
    setValue(DecimalExato::deTexto(QString::number(valor, 'f', 6)).value_or(DecimalExato()));
}

void TFmtEdit::setFormat(const QString& formato) {
    if (formato == m_formato) return;
    m_formato = formato;
    const QString p = somentePadrao(formato);
    const qsizetype ponto = p.indexOf(QLatin1Char('.'));
    // The decimal count is the number of characters after '.' in the stripped pattern: "#,##0.00"
    // gives 2, and "0" gives 0.
    m_casas = ponto < 0 ? 0 : int(p.size() - ponto - 1);
    mostra();
}

QString TFmtEdit::FormataPadrao(DecimalExato valor, const QString& padrao) {
    const qsizetype ponto = padrao.indexOf(QLatin1Char('.'));
    const int casas = ponto < 0 ? 0 : int(padrao.size() - ponto - 1);
    const QString inteiroPadrao = ponto < 0 ? padrao : padrao.left(ponto);
    const QString t = valor.arredondado(casas, RegraArredondamento::MeioAcima).paraTexto(casas);
    const bool negativo = t.startsWith(QLatin1Char('-'));
    const QString semSinal = negativo ? t.mid(1) : t;
    const qsizetype p = semSinal.indexOf(QLatin1Char('.'));
    QString inteiro = p < 0 ? semSinal : semSinal.left(p);
    // The minimum number of integer digits is the count of '0' in the integer pattern. "#,##0"
    // gives 1. "#" gives 0, so a zero integer part is dropped: 0.5 with "#.00" gives ",50".
    const int minimo = int(inteiroPadrao.count(QLatin1Char('0')));
    while (inteiro.size() < minimo) inteiro.prepend(QLatin1Char('0'));
    if (minimo == 0 && inteiro == QLatin1String("0")) inteiro.clear();
    if (inteiroPadrao.contains(QLatin1Char(',')))
        for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, QLatin1Char('.'));
    QString r = inteiro;
    // For example, 1234.5 with "#,##0.00" gives "1.234,50", and -1234.5 gives "-1.234,50".
    if (casas > 0) r += QLatin1Char(',') + semSinal.mid(p + 1);
    return negativo ? QLatin1Char('-') + r : r;
}

void TFmtEdit::mostra() {
    m_interno = true;
    // m_interno stays set across setText, so textoMudou reparses the text but neither emits
    // alterado nor schedules a redisplay.
    setText(FormataPadrao(m_valor, hasFocus() ? somentePadrao(m_formato) : m_formato));
    if (hasFocus()) selectAll();
    m_interno = false;
}

void TFmtEdit::textoMudou(const QString& texto) {
    // Every character except digits and the comma is dropped before parsing, so "1.234,50" is read
    // as 1234.50. Parsing the control's own formatted text therefore gives back the same value.
    if (!texto.isEmpty() && texto != QLatin1String("-")) {
        QString numero;
        for (QChar c : texto)
            if (c.isDigit())
                numero += c;
            else if (c == separador())
                numero += QLatin1Char('.');
        m_valor = DecimalExato::deTexto(numero).value_or(DecimalExato());
    } else if (!m_interno) {
        m_valor = DecimalExato();
        // Shown again once this change has ended (setText inside textChanged is not allowed
        // to restart the editing the operator is doing).
        QTimer::singleShot(0, this, [this] {
            if (text().isEmpty()) mostra();
        });
    }
    if (!m_interno) emit alterado();
}

bool TFmtEdit::aceitaCaractere(QChar c) const {
    const QString t = text();
    const qsizetype sep = t.indexOf(separador());
    if (c == separador()) {
        if (m_casas == 0) return false;
        // A second comma is accepted only when the selection holds the existing one, which insert
        // then replaces.
        return sep < 0 || selectedText().contains(separador());
    }
    if (!c.isDigit()) return false;
    // With 2 decimals, "12,34" with the cursor at the end refuses a '5', unless text is selected
    // for replacement.
    if (sep >= 0 && !hasSelectedText() && t.size() - sep - 1 >= m_casas && cursorPosition() > sep)
        return false;
    return true;
}

void TFmtEdit::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::Paste)) {
        colar();
        return;
    }
    const QString t = e->text();
    // Keys that do not produce exactly one printable character, such as arrows or Backspace, go to
    // QLineEdit unchanged.
    if (t.size() != 1 || t.at(0).unicode() < 32) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    QChar c = t.at(0);
    // A typed '.' or ',' both become the comma.
    if (c == QLatin1Char('.') || c == QLatin1Char(',')) c = separador();
    if (aceitaCaractere(c)) insert(QString(c));
}

void TFmtEdit::colar() {
    const QString colado = QApplication::clipboard()->text();
    if (colado.isEmpty()) return;
    for (QChar c : colado)
        if (!c.isDigit() && c != QLatin1Char(',') && c != QLatin1Char('.')) return;
    QString texto = colado;
    texto.replace(QLatin1Char('.'), separador());
    // A paste that would add a second comma is refused, unless the selection holds the existing
    // comma.
    if (texto.contains(separador()) && text().contains(separador()) &&
        !selectedText().contains(separador()))
        return;
    insert(texto);
}

void TFmtEdit::focusInEvent(QFocusEvent* e) {
    // The base handler runs first, so hasFocus already reports the new state when mostra picks the
    // pattern.
    QLineEdit::focusInEvent(e);
    mostra();
}

void TFmtEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    mostra();
}

// The menu's "Paste" follows the same rule as Ctrl+V.
void TFmtEdit::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = createStandardContextMenu();
    for (QAction* a : menu->actions())
        if (a->objectName() == QLatin1String("edit-paste")) {
            // Removes the menu's own paste connection, so that only colar runs.
            disconnect(a, nullptr, nullptr, nullptr);
            connect(a, &QAction::triggered, this, &TFmtEdit::colar);
        }
    menu->exec(e->globalPos());
    // A new menu is built for each request and deleted once exec returns.
    delete menu;
}

}  // namespace emissor
