/*
 * Asks for the cash the customer hands over, on top of ValorPago's rules. The window shows the
 * change or what is still missing and offers to pay the rest by card. Each edit change and each
 * click on the card box goes to the rules, and atualizaTela then copies their state to the screen.
 * On every show the sale total and the trade-in credit are filled in, the amount due is put in the
 * edit, and the card option is cleared. Concluir accepts only when the rules take the typed
 * amount; Voltar rejects.
 */
#include "payment/ui/TfrmValorPago.h"

#include "frame/GravaLog.h"
#include "payment/ValorTexto.h"
#include "payment/ui/EditValor.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace emissor {
namespace {

// Makes a named, styled label owned by pai.
QLabel* rotulo(const QString& nome, const QString& texto, const QString& estilo, QWidget* pai) {
    auto* l = new QLabel(texto, pai);
    l->setObjectName(nome);
    l->setStyleSheet(estilo);
    return l;
}

}  // namespace

TfrmValorPago::TfrmValorPago(const PedidoValorPago& pedido, QWidget* pai)
    : QDialog(pai, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_regras(pedido) {
    GravaLog(QStringLiteral("Criando tela de forma de pagamento"));
    setWindowTitle(QStringLiteral("Pagamento em dinheiro"));
    setObjectName(QStringLiteral("frmValorPago"));
    montaJanela();
}

void TfrmValorPago::montaJanela() {
    const QString grande = QStringLiteral("font: bold 32pt;");
    const QString troca = QStringLiteral("font: bold 27pt; color: palette(highlight);");
    lblTotVenda =
        rotulo(QStringLiteral("lblTotVenda"), QStringLiteral("Total da venda"), grande, this);
    lblValorVenda = rotulo(QStringLiteral("lblValorVenda"), QString(), grande, this);
    lblTroca = rotulo(QStringLiteral("lblTroca"), QStringLiteral("Crédito da troca"), troca, this);
    lblValorTroca = rotulo(QStringLiteral("lblValorTroca"), QString(), troca, this);
    lblValorPago =
        rotulo(QStringLiteral("lblValorPago"), QStringLiteral("Valor pago"), QString(), this);
    edtValorPago = CriaEditValor(this, 10);
    edtValorPago->setObjectName(QStringLiteral("edtValorPago"));
    edtValorPago->setStyleSheet(QStringLiteral("font: bold 32px \"Tahoma\";"));
    lblValorPago->setBuddy(edtValorPago);
    lblTroco = rotulo(QStringLiteral("lblTroco"), QString(), QString(), this);
    lblValorTroco = rotulo(QStringLiteral("lblValorTroco"), QString(), QString(), this);
    chkPagouRestoCartao = new QCheckBox(QStringLiteral("Cartão"), this);
    chkPagouRestoCartao->setObjectName(QStringLiteral("chkPagouRestoCartao"));
    chkPagouRestoCartao->setCursor(Qt::PointingHandCursor);
    btnVoltar = new QPushButton(QStringLiteral("&Voltar"), this);
    btnVoltar->setObjectName(QStringLiteral("btnVoltar"));
    btnConcluir = new QPushButton(QStringLiteral("&Concluir"), this);
    btnConcluir->setObjectName(QStringLiteral("btnConcluir"));
    // As the default button, Concluir is pressed by Enter anywhere except the edit. There the
    // event filter only moves the focus to it, so a second Enter confirms.
    btnConcluir->setDefault(true);

    auto* grade = new QGridLayout(this);
    // The window keeps the size of its contents and resizes as rows hide or show.
    grade->setSizeConstraint(QLayout::SetFixedSize);
    grade->addWidget(lblTotVenda, 0, 0);
    grade->addWidget(lblValorVenda, 0, 1);
    grade->addWidget(lblTroca, 1, 0);
    grade->addWidget(lblValorTroca, 1, 1);
    grade->addWidget(lblValorPago, 2, 0);
    grade->addWidget(edtValorPago, 2, 1);
    grade->addWidget(lblTroco, 3, 0);
    grade->addWidget(lblValorTroco, 3, 1);
    grade->addWidget(chkPagouRestoCartao, 4, 0, 1, 2);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btnVoltar);
    botoes->addWidget(btnConcluir);
    grade->addLayout(botoes, 5, 0, 1, 2);

    // Every keystroke gives the rules the parsed amount and refreshes the change line.
    connect(edtValorPago, &QLineEdit::textChanged, this, [this](const QString& texto) {
        m_regras.defineValorPago(ValorDoTexto(texto));
        atualizaTela();
    });
    // This is connected to clicked rather than toggled, so the setChecked in atualizaTela does not
    // feed back into the rules.
    connect(chkPagouRestoCartao, &QCheckBox::clicked, this, [this](bool marcado) {
        m_regras.marcaRestoCartao(marcado);
        atualizaTela();
    });
    connect(btnConcluir, &QPushButton::clicked, this, &TfrmValorPago::concluir);
    connect(btnVoltar, &QPushButton::clicked, this, &QDialog::reject);
    edtValorPago->installEventFilter(this);
}

void TfrmValorPago::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    lblValorVenda->setText(TextoMoeda(m_regras.TotalVenda()));
    // The credit rows show only when the credit is greater than a default Dinheiro.
    const bool troca = m_regras.CreditoTroca() > Dinheiro();
    lblTroca->setVisible(troca);
    lblValorTroca->setVisible(troca);
    lblValorTroca->setText(TextoMoeda(m_regras.CreditoTroca()));
    // The edit has the focus: the amount without thousands separators, ready to be typed over.
    edtValorPago->setText(TextoSimples(m_regras.valorDevido()));
    // Setting the text just above has already passed through textChanged to the rules. The card
    // option is cleared afterwards, before the final refresh.
    m_regras.marcaRestoCartao(false);
    atualizaTela();
    edtValorPago->setFocus();
    edtValorPago->selectAll();
}

bool TfrmValorPago::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == edtValorPago && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        // Enter is consumed here: it only moves the focus and does not press the default button.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            btnConcluir->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TfrmValorPago::atualizaTela() {
    const ValorPago::Linha linha = m_regras.linha();
    // The line hides for Nenhuma. It is red when something is still missing and green for every
    // other line.
    const bool mostra = linha != ValorPago::Linha::Nenhuma;
    const QString cor = linha == ValorPago::Linha::FaltaPagar ? QStringLiteral("color: red;")
                                                              : QStringLiteral("color: green;");
    lblTroco->setVisible(mostra);
    lblValorTroco->setVisible(mostra);
    lblTroco->setText(m_regras.tituloLinha());
    lblValorTroco->setText(TextoMoeda(m_regras.valorLinha()));
    lblTroco->setStyleSheet(cor);
    lblValorTroco->setStyleSheet(cor);
    chkPagouRestoCartao->setVisible(m_regras.restoCartaoVisivel());
    chkPagouRestoCartao->setChecked(m_regras.PagouRestoCartao());
    // The box's text is only rewritten while the box is shown.
    if (m_regras.restoCartaoVisivel()) chkPagouRestoCartao->setText(m_regras.textoRestoCartao());
}

void TfrmValorPago::concluir() {
    // The amount is parsed again from the trimmed text. If the rules refuse it, the screen is
    // refreshed and the edit is selected for retyping.
    if (m_regras.Concluir(ValorDoTexto(edtValorPago->text().trimmed()))) {
        accept();
        return;
    }
    atualizaTela();
    edtValorPago->setFocus();
    edtValorPago->selectAll();
}

}  // namespace emissor
