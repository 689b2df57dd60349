#pragma once
// The scripted payment dialogs of the tests: each dialog answers from its own queue; a dialog
// with nothing queued fails the test and answers as an unattended run would (no payment).
#include "payment/InteracaoPagamento.h"

#include <QList>
#include <QMutex>
#include <QStringList>
#include <memory>

namespace emissor::teste {

class InteracaoPagamentoRoteiro : public InteracaoPagamento {
public:
    void esperaPagamentoMisto(RespostaPagamentoMisto resposta);
    void esperaValorPago(DinheiroEscolhido resposta);
    void esperaCartao(std::optional<CartaoEscolhido> resposta);
    void esperaConfirmacao(bool resposta);

    RespostaPagamentoMisto pagamentoMisto(const PedidoPagamentoMisto& pedido) override;
    DinheiroEscolhido valorPago(const PedidoValorPago& pedido) override;
    std::optional<CartaoEscolhido> cartaoSel(TTipoPagamentoCartao FormaPagamento) override;
    bool confirmaPagamento(const PedidoConfirmacao& pedido) override;

    // What each dialog was given, in order.
    QList<PedidoPagamentoMisto> pedidosMisto() const;
    QList<PedidoValorPago> pedidosValorPago() const;
    QList<TTipoPagamentoCartao> pedidosCartao() const;
    QList<PedidoConfirmacao> pedidosConfirmacao() const;

    QStringList falhas() const;
    // Nothing unexpected and every queued answer used; the reason goes to the test output.
    bool verificaSemPendencias() const;

private:
    void registraFalha(const QString& falha);

    mutable QMutex m_trava;
    QList<RespostaPagamentoMisto> m_mistos;
    QList<DinheiroEscolhido> m_dinheiros;
    QList<std::optional<CartaoEscolhido>> m_cartoes;
    QList<bool> m_confirmacoes;
    QList<PedidoPagamentoMisto> m_pedidosMisto;
    QList<PedidoValorPago> m_pedidosValorPago;
    QList<TTipoPagamentoCartao> m_pedidosCartao;
    QList<PedidoConfirmacao> m_pedidosConfirmacao;
    QStringList m_falhas;
};

// Installs a fresh scripted payment interaction for the life of the object, then the previous.
class RoteiroPagamentoInstalado {
public:
    RoteiroPagamentoInstalado();
    ~RoteiroPagamentoInstalado();
    InteracaoPagamentoRoteiro* operator->() const { return m_roteiro.get(); }

private:
    std::shared_ptr<InteracaoPagamentoRoteiro> m_roteiro;
    std::shared_ptr<InteracaoPagamento> m_anterior;
};

}  // namespace emissor::teste
