#pragma once
// A small modal prompt; its date mode asks one date (dd/mm/yyyy) and can only be left with a
// valid one, or by "&Cancelar" when that shows.
#include <QDate>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace emissor {

class TTlInput : public QDialog {
    Q_OBJECT
public:
    TTlInput(const QString& titulo, const QString& mensagem, const QString& texto,
             bool mostraCancelar, QDate minima, QWidget* parent = nullptr);

    QString texto() const;
    // True when confirmed; `texto` then holds the date typed.
    static bool InputData(QWidget* pai, const QString& titulo, const QString& mensagem,
                          QString& texto, bool mostraCancelar, QDate minima = QDate(1899, 12, 31));
    // "C&ontinuar" is enabled exactly when this answers true.
    static bool DataAceita(const QString& texto, QDate minima);

    QLabel* LbMsg;
    QLineEdit* Edit;
    QPushButton* Continuar;
    QPushButton* Cancelar;

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void habilita();
    QDate m_minima;
};

}  // namespace emissor
