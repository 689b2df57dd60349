#include "sale/ui/InteracaoVendaQt.h"

#include "frame/ui/TTlInput.h"
#include "frame/ui/ThreadInterface.h"
#include "sale/CaixasVenda.h"
#include "sale/ui/TfrmDesconto.h"

#include <QApplication>

namespace emissor {

std::optional<QString> InteracaoVendaQt::PesquisaProduto(const QString&) {
    caixas::Informacao(QStringLiteral("Pesquisa não disponível nesta versão."));
    return std::nullopt;
}

std::optional<QString> InteracaoVendaQt::PesquisaCliente(const QString&) {
    caixas::Informacao(QStringLiteral("Pesquisa não disponível nesta versão."));
    return std::nullopt;
}

// The sale shows the reason in its own box.
Resultado<DecimalExato> InteracaoVendaQt::LePesoBalanca() {
    return Falha{QStringLiteral("Balança não disponível nesta versão.")};
}

bool InteracaoVendaQt::AutorizaSupervisor(AutorizacaoVenda) {
    caixas::Informacao(QStringLiteral("Autorização de supervisor não disponível nesta versão."));
    return false;
}

std::optional<QString> InteracaoVendaQt::PedeData(const PedidoData& pedido) {
    return naThreadDaInterface([&]() -> std::optional<QString> {
        QString texto = pedido.textoProposto;
        if (!TTlInput::InputData(QApplication::activeWindow(), pedido.titulo, pedido.mensagem,
                                 texto, pedido.mostraCancelar))
            return std::nullopt;
        return texto;
    });
}

std::optional<RespostaDesconto> InteracaoVendaQt::PedeDesconto(const PedidoDesconto& pedido) {
    return naThreadDaInterface([&]() -> std::optional<RespostaDesconto> {
        TfrmDesconto janela(pedido, QApplication::activeWindow());
        janela.exec();
        return janela.resposta();
    });
}

}  // namespace emissor
