/*
 * Implements the unattended behaviour of the sale dialogs. Searches, the discount dialog and the
 * text editor answer nothing, and the scale fails. Supervisor authorisation and the exchange are
 * refused and logged, and a receipt copy is written as a PDF. The installed instance lives in a
 * function-local shared pointer: interacaoVenda() hands out a reference to it, and
 * instalaInteracaoVenda swaps it.
 */
#include "sale/InteracaoVenda.h"

#include "frame/GravaLog.h"
#include "frame/Interacao.h"
#include "sale/ComprovanteVenda.h"

namespace emissor {

std::optional<QString> InteracaoVenda::PesquisaProduto(const QString&) { return std::nullopt; }

std::optional<QString> InteracaoVenda::PesquisaCliente(const QString&) { return std::nullopt; }

Resultado<DecimalExato> InteracaoVenda::LePesoBalanca() {
    return Falha{QStringLiteral("Balança não disponível nesta versão.")};
}

bool InteracaoVenda::AutorizaSupervisor(AutorizacaoVenda) {
    GravaLog(QStringLiteral("Autorização de supervisor recusada: nenhum operador presente"));
    return false;
}

std::optional<QString> InteracaoVenda::PedeData(const PedidoData& pedido) {
    // With Cancel shown the prompt counts as cancelled; without it, the proposed text is confirmed
    // as it is, even when empty.
    if (pedido.mostraCancelar) return std::nullopt;
    return pedido.textoProposto;
}

std::optional<RespostaDesconto> InteracaoVenda::PedeDesconto(const PedidoDesconto&) {
    return std::nullopt;
}

bool InteracaoVenda::SelProdsTroca(ProdutosTroca&) {
    GravaLog(QStringLiteral("Troca não confirmada: nenhum operador presente"));
    return false;
}

Resultado<DestinoComprovante> InteracaoVenda::imprimeComprovante(
    const QStringList& linhas, const OpcoesImpressaoComprovante& opcoes) {
    const Resultado<QString> caminho = GravaComprovantePDF(linhas, opcoes);
    if (!caminho) return Falha{caminho.erro()};
    DestinoComprovante d;
    d.caminhoPDF = *caminho;
    return d;
}

std::optional<QString> InteracaoVenda::EditaTexto(const PedidoTexto&) { return std::nullopt; }

namespace {
std::shared_ptr<InteracaoVenda>& instalada() {
    static std::shared_ptr<InteracaoVenda> i = std::make_shared<InteracaoVenda>();
    return i;
}
}  // namespace

InteracaoVenda& interacaoVenda() { return *instalada(); }

std::shared_ptr<InteracaoVenda> instalaInteracaoVenda(std::shared_ptr<InteracaoVenda> nova) {
    auto anterior = instalada();
    // A null replacement installs a fresh default, so there is always an instance to dereference;
    // the previous one is returned so a caller can put it back.
    instalada() = nova ? std::move(nova) : std::make_shared<InteracaoVenda>();
    return anterior;
}

}  // namespace emissor
