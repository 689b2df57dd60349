#include "sale/ui/InteracaoVendaQt.h"

#include "backoffice/Autorizar.h"
#include "frame/BancoDados.h"
#include "frame/EmSegundoPlano.h"
#include "frame/Interacao.h"
#include "frame/ui/TTlInput.h"
#include "frame/ui/ThreadInterface.h"
#include "sale/Balanca.h"
#include "sale/ui/ImpressoraComprovanteQt.h"
#include "sale/ui/TfrmDesconto.h"
#include "sale/ui/TfrmEditaTexto.h"
#include "sale/ui/TfrmPesquisaCliente.h"
#include "sale/ui/TfrmPesquisaProduto.h"
#include "sale/ui/TfrmSelProdsTroca.h"

#include <QApplication>

namespace emissor {

std::optional<QString> InteracaoVendaQt::PesquisaProduto(const QString& textoInicial) {
    return naThreadDaInterface([&] {
        return TfrmPesquisaProduto::Escolhe(QApplication::activeWindow(), banco(), textoInicial);
    });
}

std::optional<QString> InteracaoVendaQt::PesquisaCliente(const QString& textoInicial) {
    return naThreadDaInterface([&] {
        return TfrmPesquisaCliente::Escolhe(QApplication::activeWindow(), banco(), textoInicial);
    });
}

// Off the GUI thread: the scale may take its time-out to answer. The sale shows the reason of a
// failure in its own box.
Resultado<DecimalExato> InteracaoVendaQt::LePesoBalanca() {
    const ConfigBalanca config = LeConfigBalanca();
    return EmSegundoPlano([&config] { return LerPesoBalanca(config); });
}

namespace {

TOperacaoAutorizar operacaoDe(AutorizacaoVenda a) {
    switch (a) {
        case AutorizacaoVenda::EstoqueNegativo:
            return TOperacaoAutorizar::opEstoqueNegativo;
        case AutorizacaoVenda::CancelarItemVenda:
            return TOperacaoAutorizar::opCancelarItemVenda;
        case AutorizacaoVenda::CancelarVenda:
            break;
    }
    return TOperacaoAutorizar::opCancelarVenda;
}

}  // namespace

// The back-office's dialog asks for the name and password of a user allowed to.
bool InteracaoVendaQt::AutorizaSupervisor(AutorizacaoVenda operacao) {
    return Autorizar(banco(), operacaoDe(operacao));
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

bool InteracaoVendaQt::SelProdsTroca(ProdutosTroca& lista) {
    return naThreadDaInterface([&] {
        TfrmSelProdsTroca janela(lista, QApplication::activeWindow());
        janela.exec();
        return janela.ConfirmouTroca();
    });
}

// QPrinter and the print dialog belong to the GUI thread, as the extract's do.
Resultado<DestinoComprovante> InteracaoVendaQt::imprimeComprovante(
    const QStringList& linhas, const OpcoesImpressaoComprovante& opcoes) {
    // Resultado has no empty state: it crosses the threads inside an optional.
    return *naThreadDaInterface(
        [&] { return std::optional(ImprimeComprovanteNaImpressora(linhas, opcoes)); });
}

std::optional<QString> InteracaoVendaQt::EditaTexto(const PedidoTexto& pedido) {
    return naThreadDaInterface(
        [&] { return TfrmEditaTexto::Edita(QApplication::activeWindow(), pedido); });
}

}  // namespace emissor
