// Ctrl+I: the customer of the sale, by CPF/CNPJ or name, and the overdue-debt check.
#include "backoffice/Credito.h"
#include "frame/ExibeMensagem.h"
#include "frame/Interacao.h"
#include "frame/Relogio.h"
#include "sale/CaixasVenda.h"
#include "sale/ClientesVenda.h"
#include "sale/ControladorVenda.h"
#include "sale/FormatoVenda.h"
#include "sale/InteracaoVenda.h"
#include "sale/PesquisaClientes.h"

namespace emissor {
namespace {
// Keeps digit characters only, e.g. "123.456.789-00" becomes "12345678900".
QString digitos(const QString& texto) {
    QString d;
    for (QChar c : texto)
        if (c.isDigit()) d.append(c);
    return d;
}
}  // namespace

void ControladorVenda::AtribuirCliente() {
    const std::optional<QString> resposta =
        interacao().pedeTexto({QStringLiteral("Localizar cliente"),
                               QStringLiteral("Informe o nº do CNPJ, CPF ou nome do cliente"),
                               m_venda.DadosDestinatario.CNPJ});
    // Cancelling leaves the customer as it was; any answer, even empty, first clears the sale's
    // customer id.
    if (!resposta) return;
    m_venda.LkCliVenda = 0;
    const QString nome = resposta->trimmed();
    // An empty answer, or a match that is not unique or not confirmed, opens the search dialog;
    // choosing nothing there leaves the sale without a customer.
    if (nome.isEmpty() || !confirmaClienteUnico(nome)) escolheNaPesquisa(nome);
    m_venda.DadosDestinatario.LkCli = m_venda.LkCliVenda;
    confereDivida();
    AtualizaStatusBar();
}

// One customer found by the document or the name: confirmed, it is the sale's.
bool ControladorVenda::confirmaClienteUnico(const QString& texto) {
    const QString documento = DocumentoDigitado(texto);
    // Two rows are enough to tell a unique match from several.
    const QList<ClientePesquisado> achados = PesquisaClientes(m_banco).Pagina(texto, 0, 2);
    if (achados.isEmpty()) {
        caixas::Informacao(QStringLiteral("Cliente não localizado."));
        return false;
    }
    // Several matches return false silently, so the caller opens the search.
    if (achados.size() > 1) return false;
    const ClientePesquisado& c = achados.first();
    QString pergunta = QStringLiteral("Cliente: ") + c.nome.trimmed() +
                       QStringLiteral("\rCódigo: ") + c.codigo.trimmed() + QLatin1Char('\r');
    // When a name was typed, the found customer's document is shown: 11 digits are labelled CPF,
    // any other length CNPJ.
    if (documento.isEmpty())
        pergunta +=
            (digitos(c.cgc).size() == 11 ? QStringLiteral("CPF: ") : QStringLiteral("CNPJ: ")) +
            DocumentoDigitado(c.cgc) + QLatin1Char('\r');
    if (!caixas::PerguntaSim(pergunta + QStringLiteral("\rConfirma?"),
                             QStringLiteral("Cliente localizado")))
        return false;
    m_venda.LkCliVenda = int(c.controle);
    // The document stored is the one typed, so it is empty when the customer was found by name.
    m_venda.DadosDestinatario.CNPJ = documento;
    m_venda.NomeClienteVenda = c.nome.trimmed();
    return true;
}

void ControladorVenda::escolheNaPesquisa(const QString& nome) {
    const auto escolha = interacaoVenda().PesquisaCliente(nome);
    const std::optional<ClienteVenda> c =
        escolha ? LeClienteVenda(m_banco, escolha->toInt()) : std::nullopt;
    m_venda.LkCliVenda = c ? c->controle : 0;
    m_venda.NomeClienteVenda = c ? c->nome.trimmed() : QString();
    m_venda.DadosDestinatario.CNPJ = c ? digitos(c->cgc) : QString();
}

void ControladorVenda::confereDivida() {
    // Without a customer there is no debt to check.
    if (m_venda.LkCliVenda <= 0) return;
    const Dinheiro divida = DividaVencida(m_banco, m_venda.LkCliVenda, agora().date());
    if (divida > Dinheiro{}) {
        using namespace EstiloWin;
        const bool continua =
            ExibeMensagem(QStringLiteral("Este cliente está devedor!\r\rValor da dívida: ") +
                              FormataMoeda(divida) + QStringLiteral("\r\rDeseja continuar?"),
                          QString(), MB_ICONWARNING | MB_YESNO) == mrSim;
        // Declining, or accepting while NuncaVenderDevedor is set, both drop the customer.
        if (!continua) {
            m_venda.LkCliVenda = 0;
        } else if (m_config.NuncaVenderDevedor) {
            m_venda.LkCliVenda = 0;
            caixas::Erro(QStringLiteral(
                "O sistema está configurado para nunca permitir venda para clientes devedores."));
        }
    }
    // Every path ending without a customer clears the document, the recipient id and the name, so
    // the status bar shows no customer.
    if (m_venda.LkCliVenda > 0) return;
    m_venda.DadosDestinatario.CNPJ.clear();
    m_venda.DadosDestinatario.LkCli = 0;
    m_venda.NomeClienteVenda.clear();
}

}  // namespace emissor
