#pragma once
// TfrmCartaoSel ("Pagamento com cartão"): credit or debit, and the installments, before a
// card payment. A thin window over CartaoSel; it never says that a payment was approved.
#include "payment/CartaoSel.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace emissor {

class TfrmCartaoSel : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCartaoSel(TTipoPagamentoCartao FormaPagamento, QWidget* pai = nullptr);

    CartaoEscolhido resultado() const { return m_regras.resultado(); }

public slots:
    // Whatever the button: an installment count out of range keeps the window open.
    void done(int codigo) override;

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void montaJanela();
    void seleciona(CartaoSel::Tipo tipo);
    void ajustaControles();

    CartaoSel m_regras;
    bool m_ativado = false;
    QGroupBox* rgTipo;
    QButtonGroup* m_tipos;
    QLabel* lbParcelas;
    QSpinBox* edtParcelas;
    QPushButton* btFinalizar;
    QPushButton* btCancelar;
};

}  // namespace emissor
