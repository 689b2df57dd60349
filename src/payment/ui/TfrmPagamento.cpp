/*
 * Builds a fixed-size confirmation window from a PedidoConfirmacao. The sale total comes in as
 * ready-made text. The exchange credit and the amount to receive are formatted with TextoMoeda.
 * The payment method label shows only when a method name is given, and the amount only when it is
 * positive. Two buttons end the dialog: "&Concluir" accepts and "&Voltar" rejects. The caller
 * reads nothing back but which of the two happened.
 */
#include "payment/ui/TfrmPagamento.h"

#include "payment/ValorTexto.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace emissor {
namespace {

// The object name lets each label be found by name later.
QLabel* rotulo(const QString& nome, const QString& texto, QWidget* pai) {
    auto* l = new QLabel(texto, pai);
    l->setObjectName(nome);
    return l;
}

}  // namespace

TfrmPagamento::TfrmPagamento(const PedidoConfirmacao& pedido, QWidget* pai)
    : QDialog(pai, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("Pagamento"));
    setObjectName(QStringLiteral("frmPagamento"));
    // The QDialog selector colours the dialog's own background.
    setStyleSheet(QStringLiteral("QDialog { background-color: #c0dcc0; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* topo = new QHBoxLayout;
    topo->addWidget(rotulo(QStringLiteral("lblTotVenda"), QStringLiteral("Total da venda:"), this));
    // totalVenda is already text and is shown as given, unlike the money fields below.
    lblValorVenda = rotulo(QStringLiteral("lblValorVenda"), pedido.totalVenda, this);
    topo->addWidget(lblValorVenda);
    layout->addLayout(topo);

    auto* grupo = new QGroupBox(QStringLiteral(" Forma de pagamento "), this);
    auto* grade = new QGridLayout(grupo);
    grade->addWidget(rotulo(QStringLiteral("LabelCredRefTroca"),
                            QStringLiteral("Crédito referente a troca:"), grupo),
                     0, 0);
    LabelCreditoTroca =
        rotulo(QStringLiteral("LabelCreditoTroca"), TextoMoeda(pedido.CreditoTroca), grupo);
    grade->addWidget(LabelCreditoTroca, 0, 1);
    LabelFormaPagto = rotulo(QStringLiteral("LabelFormaPagto"),
                             pedido.formaPagamento.trimmed() + QStringLiteral(":"), grupo);
    LabelFormaPagto->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelFormaPagto->setVisible(!pedido.formaPagamento.trimmed().isEmpty());
    grade->addWidget(LabelFormaPagto, 1, 0);
    LabelValorPago =
        rotulo(QStringLiteral("LabelValorPago"), TextoMoeda(pedido.ValorAReceber), grupo);
    // A zero or negative amount to receive hides its label.
    LabelValorPago->setVisible(pedido.ValorAReceber > Dinheiro());
    grade->addWidget(LabelValorPago, 1, 1);
    layout->addWidget(grupo);

    auto* botoes = new QHBoxLayout;
    auto* voltar = new QPushButton(QStringLiteral("&Voltar"), this);
    voltar->setObjectName(QStringLiteral("btnVoltar"));
    auto* concluir = new QPushButton(QStringLiteral("&Concluir"), this);
    concluir->setObjectName(QStringLiteral("btnConcluir"));
    // As the default button, "&Concluir" is also pressed by Enter from anywhere in the window.
    concluir->setDefault(true);
    botoes->addWidget(voltar);
    botoes->addWidget(concluir);
    layout->addLayout(botoes);
    connect(voltar, &QPushButton::clicked, this, &QDialog::reject);
    connect(concluir, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace emissor
