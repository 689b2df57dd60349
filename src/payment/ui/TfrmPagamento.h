#pragma once
// TfrmPagamento ("Pagamento"): the confirmation of a sale with exchange credit paid by one
// method other than cash. No behaviour of its own: "&Concluir" accepts, "&Voltar" rejects.
#include "payment/PagamentoEscolhido.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace emissor {

class TfrmPagamento : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPagamento(const PedidoConfirmacao& pedido, QWidget* pai = nullptr);

private:
    QLabel* lblValorVenda;
    QLabel* LabelCreditoTroca;
    QLabel* LabelFormaPagto;
    QLabel* LabelValorPago;
};

}  // namespace emissor
