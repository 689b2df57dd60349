// The exchange started from the sale screen (F6 or the options menu).
#include "config/AcessoConfiguracoes.h"
#include "frame/GravaLog.h"
#include "frame/Interacao.h"
#include "sale/CaixasVenda.h"
#include "sale/ControladorVenda.h"
#include "sale/FormatoVenda.h"
#include "sale/InteracaoVenda.h"
#include "sale/TrocaBusca.h"
#include "sale/TrocaProdutos.h"

namespace emissor {
namespace {

// These values index opcoesTroca, so their order must match that list; Informando is the highest
// valid choice.
enum OpcaoTroca { QRCode = 0, Nota = 1, Pedido = 2, Informando = 3 };

const QStringList& opcoesTroca() {
    static const QStringList o{QStringLiteral("Com o QRCode do cupom fiscal"),
                               QStringLiteral("Com o número da nota fiscal"),
                               QStringLiteral("Com o número do pedido de venda"),
                               QStringLiteral("Informando os produtos para troca")};
    return o;
}

// What identifies the earlier sale, as typed or read; nothing ends the exchange.
std::optional<QString> pedeIdentificacao(int opcao) {
    // The prompt is cut from the option's text. From index 5 for the QR code it gives "Faça a
    // leitura do QRCode do cupom fiscal". From index 4 then trimmed for the others it gives e.g.
    // "Digite o número da nota fiscal". The options must keep their "Com o " start.
    const QString texto = opcao == QRCode
                              ? QStringLiteral("Faça a leitura do") + opcoesTroca()[opcao].mid(5)
                              : QStringLiteral("Digite ") + opcoesTroca()[opcao].mid(4).trimmed();
    const auto r = interacao().pedeTexto({QStringLiteral("Localizar venda para troca"), texto, {}});
    if (!r) return std::nullopt;
    return r->trimmed();
}

// The number in a typed text: nothing (silently) when empty or not positive; -1 when too large.
std::optional<qint64> numeroDigitado(const QString& texto) {
    QString digitos;
    // Only digits count, so "12/34" reads 1234; after leading zeros go, "000" counts as empty.
    // Digits that do not fit in an int give -1, which the caller shows as invalid.
    for (const QChar c : texto)
        if (c.isDigit()) digitos += c;
    while (digitos.startsWith(QLatin1Char('0'))) digitos.remove(0, 1);
    if (digitos.isEmpty()) return std::nullopt;
    bool ok = false;
    const int n = digitos.toInt(&ok);
    return ok ? qint64(n) : qint64(-1);
}

}  // namespace

void ControladorVenda::cancelaTroca() {
    // Clears the customer and recipient whatever set them, since loading a sale for an exchange
    // writes the customer onto this sale.
    m_venda.CreditoTroca = Dinheiro();
    m_venda.troca = DadosTroca();
    m_venda.LkCliVenda = 0;
    m_venda.NomeClienteVenda.clear();
    // The CF-e's recipient goes with the customer the exchange brought.
    m_venda.DadosDestinatario.LkCli = 0;
    m_venda.DadosDestinatario.CNPJ.clear();
}

void ControladorVenda::Troca() {
    // A standing credit is dropped only with the user's Yes; No leaves the earlier exchange in
    // place.
    if (m_venda.CreditoTroca > Dinheiro() &&
        !caixas::Pergunta(QStringLiteral("Crédito referente a troca: ") +
                          FormataMoeda(m_venda.CreditoTroca) +
                          QStringLiteral("\r\rDeseja cancelar esta troca?")))
        return;
    cancelaTroca();
    AtualizaStatusBar();
    // Read only to compare at the end, so the setting is rewritten just when another option is
    // chosen.
    const int padrao = leInteiro(ChaveConfig::Veldar_Troca_OpcaoPadrao, -1);
    PedidoSelOpcao pedido;
    pedido.tituloJanela = QStringLiteral("Como deseja fazer a troca?");
    pedido.tituloGrupo = QStringLiteral(" ");
    pedido.opcoes = opcoesTroca();
    const int opcao = interacao().escolheSelOpcao(pedido);
    if (opcao < 0 || opcao > Informando) return;
    // Typing the goods freely needs level 2 or more.
    if (opcao == Informando && m_direitos.nivel < 2) {
        caixas::Erro(QStringLiteral("Você não tem acesso a esta opção do sistema."));
        return;
    }
    DadosTroca dados;
    if (opcao != Informando) {
        const std::optional<DadosTroca> lidos = trocaDeVenda(opcao);
        if (!lidos) return;
        dados = *lidos;
    }
    // Value columns become editable only above level 1 with PVAltPreco.
    ProdutosTroca lista(dados, m_direitos.nivel, m_direitos.nivel > 1 && m_direitos.PVAltPreco,
                        m_produtos);
    // Typed goods open with one empty line to type the first product into.
    if (opcao == Informando) lista.novaLinha();
    // A dialog closed without confirming, or a total of zero or less, ends with no credit and
    // takes off the customer a loaded sale brought.
    if (!interacaoVenda().SelProdsTroca(lista) || lista.Total() <= Dinheiro()) {
        cancelaTroca();
        AtualizaStatusBar();
        return;
    }
    m_venda.troca = lista.troca();
    m_venda.CreditoTroca = lista.Total();
    GravaLog(QStringLiteral("Troca confirmada: crédito de ") + FormataMoeda(m_venda.CreditoTroca));
    AtualizaStatusBar();
    // With no customer from the loaded sale, the user is asked to assign one.
    if (m_venda.LkCliVenda <= 0) AtribuirCliente();
    if (opcao != padrao && !gravaInteiro(ChaveConfig::Veldar_Troca_OpcaoPadrao, opcao))
        GravaLog(QStringLiteral("ERRO: não foi possível gravar a opção de troca"));
}

std::optional<DadosTroca> ControladorVenda::trocaDeVenda(int opcao) {
    const std::optional<QString> texto = pedeIdentificacao(opcao);
    if (!texto) return std::nullopt;
    qint64 numero = 0;
    if (opcao == QRCode) {
        // The first 44 characters read are taken as the key, which is mapped to the order number;
        // the QR code path then searches by order.
        const QString chave = texto->left(44);
        const std::optional<int> pedido = PedidoDaChave(m_banco, chave);
        if (!pedido) {
            caixas::Informacao(QStringLiteral("A chave ") + chave +
                               QStringLiteral(" não foi localizada."));
            return std::nullopt;
        }
        numero = *pedido;
    } else {
        const std::optional<qint64> n = numeroDigitado(*texto);
        if (!n) return std::nullopt;
        if (*n < 0) {
            caixas::Erro(QStringLiteral("Número inválido."));
            return std::nullopt;
        }
        numero = *n;
    }
    const BuscaVenda busca = opcao == Nota ? BuscaVenda::PelaNota : BuscaVenda::PeloPedido;
    return carregaVendaTroca(LeVendaParaTroca(m_banco, busca, numero));
}

std::optional<DadosTroca> ControladorVenda::carregaVendaTroca(VendaParaTroca v) {
    // Not found and cancelled stop before the sale is touched. After the customer is set, each
    // later stop calls cancelaTroca to take it off again. The previous-exchange question comes
    // before the all-returned check.
    if (v.situacao == VendaParaTroca::NaoEncontrada) {
        caixas::Erro(QStringLiteral("Não foi localizada nenhuma venda com este número."));
        return std::nullopt;
    }
    if (v.situacao == VendaParaTroca::Cancelada) {
        caixas::Erro(QStringLiteral(
            "O cupom fiscal desta venda foi cancelado, portanto ela não gera crédito de troca."));
        return std::nullopt;
    }
    m_venda.LkCliVenda = v.lkCliente;
    m_venda.NomeClienteVenda = v.nomeCliente;
    if (const auto anterior = TrocaAnterior(m_banco, v.troca.LkEst3aTroca)) {
        if (!caixas::Pergunta(QStringLiteral("Já foi feita uma troca de produtos desta venda em ") +
                              anterior->toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) +
                              QStringLiteral("\r\rDeseja continuar?"))) {
            cancelaTroca();
            return std::nullopt;
        }
    }
    if (v.situacao == VendaParaTroca::JaDevolvida) {
        caixas::Informacao(
            QStringLiteral("Todos os produtos desta venda já foram devolvidos em trocas "
                           "anteriores."));
        cancelaTroca();
        return std::nullopt;
    }
    // A line the dialog would refuse stops the loading; the lines before it stay.
    for (qsizetype i = 0; i < v.troca.itens.size(); ++i) {
        if (const Resultado<void> r = ValidaLinhaTroca(v.troca.itens[i], m_direitos.nivel);
            !r.ok()) {
            caixas::Erro(r.erro());
            v.troca.itens.resize(i);
            break;
        }
    }
    // Only a warning: the sale that was read is still used.
    if (v.maisDeUma)
        caixas::Erro(QStringLiteral("Foi localizada mais de uma venda com este número."));
    return v.troca;
}

}  // namespace emissor
