#pragma once
// TfrmValorPago ("Pagamento em dinheiro"): the cash tendered, the change or what is missing,
// and the rest paid by card. A thin window over ValorPago.
#include "payment/ValorPago.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace emissor {

class TfrmValorPago : public QDialog {
    Q_OBJECT
public:
    explicit TfrmValorPago(const PedidoValorPago& pedido, QWidget* pai = nullptr);

    DinheiroEscolhido resultado() const { return m_regras.resultado(); }

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void montaJanela();
    void atualizaTela();
    void concluir();

    ValorPago m_regras;
    QLabel* lblTotVenda;
    QLabel* lblValorVenda;
    QLabel* lblTroca;
    QLabel* lblValorTroca;
    QLabel* lblValorPago;
    QLineEdit* edtValorPago;
    QLabel* lblTroco;
    QLabel* lblValorTroco;
    QCheckBox* chkPagouRestoCartao;
    QPushButton* btnVoltar;
    QPushButton* btnConcluir;
};

}  // namespace emissor
