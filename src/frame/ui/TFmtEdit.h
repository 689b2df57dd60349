#pragma once
// A one-line box for amounts: holds a number, shows it with a number format ("0.00",
// "#,##0.00") and takes only digits and one decimal separator, never more decimals than the
// format has. With the focus it shows the bare number (no thousands separators), all selected.
#include "frame/DecimalExato.h"

#include <QLineEdit>

namespace emissor {

class TFmtEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TFmtEdit(QWidget* parent = nullptr);

    double Value() const;
    DecimalExato ValorExato() const { return m_valor; }
    void setValue(DecimalExato valor);
    void setValue(double valor);
    QString Format() const { return m_formato; }
    void setFormat(const QString& formato);
    int Decimals() const { return m_casas; }
    bool Negative() const { return m_negativo; }
    void setNegative(bool negativo) { m_negativo = negativo; }

    // The value written with a pattern (regional separators; a half rounds away from zero).
    static QString FormataPadrao(DecimalExato valor, const QString& padrao);

signals:
    // The owner's change event: the text changed by the operator, not by the control itself.
    void alterado();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void mostra();
    void textoMudou(const QString& texto);
    bool aceitaCaractere(QChar c) const;
    void colar();
    QChar separador() const { return QLatin1Char(','); }

    DecimalExato m_valor;
    QString m_formato = QStringLiteral("0.00");
    int m_casas = 2;
    bool m_negativo = false;
    bool m_interno = false;
};

}  // namespace emissor
