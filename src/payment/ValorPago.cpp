#include "payment/ValorPago.h"

#include "frame/ExibeMensagem.h"
#include "payment/ValorTexto.h"

namespace emissor {
namespace {

constexpr Dinheiro kTrocoAlto = Dinheiro::deCentavos(100'00);

}  // namespace

ValorPago::ValorPago(const PedidoValorPago& pedido)
    : m_pedido(pedido), m_devido(ArredondaPar(pedido.ValorAReceber)), m_pago(m_devido) {}

Dinheiro ValorPago::TrocoDinheiro() const {
    return m_pago > m_devido ? m_pago - m_devido : Dinheiro();
}

void ValorPago::defineValorPago(Dinheiro valor) {
    m_pago = valor;
    // A hidden box must not send a rest that no longer exists to the card.
    if (!restoCartaoVisivel()) m_restoCartao = false;
}

void ValorPago::marcaRestoCartao(bool marcado) { m_restoCartao = marcado && restoCartaoVisivel(); }

ValorPago::Linha ValorPago::linha() const {
    if (TrocoDinheiro() > Dinheiro()) return Linha::Troco;
    if (m_devido > m_pago && !m_restoCartao && m_pago > Dinheiro()) return Linha::FaltaPagar;
    return Linha::Nenhuma;
}

QString ValorPago::tituloLinha() const {
    return linha() == Linha::FaltaPagar ? QStringLiteral("Falta pagar") : QStringLiteral("Troco");
}

Dinheiro ValorPago::valorLinha() const {
    return linha() == Linha::FaltaPagar ? falta() : TrocoDinheiro();
}

bool ValorPago::restoCartaoVisivel() const { return m_pago > Dinheiro() && m_pago < m_devido; }

QString ValorPago::textoRestoCartao() const {
    return QStringLiteral("Pagou ") + TextoMoeda(falta()) +
           QStringLiteral(" com car&tão de crédito/débito");
}

bool ValorPago::Concluir(Dinheiro valor) {
    // The change is worked out from the amount typed, never from an earlier one.
    defineValorPago(valor);
    m_confirmado = false;
    if (m_devido > m_pago && !m_restoCartao) {
        ExibeMensagem(QStringLiteral("O valor pago não pode ser menor que valor da venda."),
                      QStringLiteral("ERRO"));
        return false;
    }
    if (TrocoDinheiro() <= kTrocoAlto) {
        m_confirmado = true;
    } else {
        using namespace EstiloWin;
        m_confirmado =
            ExibeMensagem(QStringLiteral("O valor do troco está muito alto! Deseja continuar?"),
                          QString(), MB_ICONWARNING | MB_YESNO | MB_DEFBUTTON2) == mrSim;
    }
    return m_confirmado;
}

DinheiroEscolhido ValorPago::resultado() const {
    DinheiroEscolhido r;
    r.DinheiroConfirmado = m_confirmado;
    r.ValorPagoDinheiro = m_pago;
    r.TrocoDinheiro = TrocoDinheiro();
    r.PagouRestoCartao = m_confirmado && m_restoCartao;
    // The card takes the rest the box showed, in cents, not a fraction of the unrounded due.
    if (r.PagouRestoCartao) r.valorRestoCartao = falta();
    return r;
}

}  // namespace emissor
