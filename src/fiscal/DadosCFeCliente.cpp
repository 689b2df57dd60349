// The recipient of the CF-e: the order's customer and the consumer's CPF/CNPJ.
#include "fiscal/DadosCFe.h"

#include "fiscal/DadosCFeEndereco.h"
#include "fiscal/Documentos.h"
#include "fiscal/InteracaoFiscal.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"
#include "frame/Interacao.h"
#include "frame/Utilitarios.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace emissor {
namespace {

// Every customer text goes through TextoGravado and is trimmed, so a column holding only blanks
// reads as empty; the emptiness checks in leCliente and enderecoIncompleto rely on that.
QString texto(const QSqlQuery& q, const char* coluna) {
    return TextoGravado(q.value(QString::fromLatin1(coluna))).trimmed();
}

// The customer's texts as stored bytes (Dialeto::bytesDoTexto): the Windows programs may have
// written them in their code page.
QString sqlCliente(const Dialeto& d) {
    // tagfisica is read as it is stored, but every text column is wrapped by the dialect's
    // bytesDoTexto and given its own name back with "as", so texto() can still find it by the
    // plain column name.
    QStringList colunas{QStringLiteral("tagfisica")};
    for (const char* c : {"cgc", "nome", "telefone", "email", "endereco", "endnumero",
                          "endcomplemento", "bairro", "cidade", "estado", "cep"})
        colunas << d.bytesDoTexto(QLatin1String(c)) + QStringLiteral(" as ") + QLatin1String(c);
    return QStringLiteral("select ") + colunas.join(QStringLiteral(", ")) +
           QStringLiteral(" from tabcli where controle=:pControle");
}

// The street and the complement are not required here, because leCliente has already checked the
// street. A CEP that reads as 0, from an empty field or one with no digits, counts as missing.
bool enderecoIncompleto(const TDadosDestinatario& d) {
    return d.Numero.isEmpty() || d.Bairro.isEmpty() || d.Municipio.isEmpty() || d.UF.isEmpty() ||
           d.CEP == 0;
}

// Keeps the digits, at most 9 of them, as a number: "01310-100" gives "01310100" and then 1310100.
// The leading zero is lost, which is why CEPString keeps the text. An empty string gives 0.
int cepNumero(const QString& cep) { return SomenteNumeros(cep).left(9).toInt(); }

void leEndereco(const QSqlQuery& q, TDadosDestinatario& d) {
    d.Logradouro = texto(q, "endereco");
    d.Numero = texto(q, "endnumero");
    d.Complemento = texto(q, "endcomplemento");
    d.Bairro = texto(q, "bairro");
    d.Municipio = texto(q, "cidade");
    d.UF = texto(q, "estado");
    d.CEPString = texto(q, "cep");
    d.CEP = cepNumero(d.CEPString);
}

// The dialog edits a copy; the customer's record is written here when the operator asked.
void completaEndereco(BancoDados& banco, TDadosDestinatario& d) {
    // The answer replaces the whole recipient, and CEP is worked out again from the CEPString that
    // comes back. A failure to write the customer's record is logged and shown but does not stop
    // anything: the emission goes on with the address that was typed.
    const EnderecoRespondido r = interacaoFiscal().completaEnderecoCliente(d);
    d = r.destinatario;
    d.CEP = cepNumero(d.CEPString);
    if (!r.atualizaCadastro) return;
    try {
        GravaEnderecoCliente(banco, d);
    } catch (const ErroBanco& e) {
        GravaLog(QStringLiteral("Erro ao atualizar o endereço no cadastro do cliente: ") +
                 e.texto());
        ExibeMensagem(
            QStringLiteral("Erro ao atualizar o endereço no cadastro do cliente: ") + e.texto(),
            QStringLiteral("ERRO"));
    }
}

// With no tabcli row, only LkCli is set. The phone is cut to 14 characters and dropped when it has
// fewer than 6. A customer with no street gets no address at all and no dialog.
void leCliente(BancoDados& banco, TDadosDestinatario& d) {
    QSqlQuery q =
        banco.executa(sqlCliente(banco.dialeto()), {{QStringLiteral("pControle"), d.LkCli}});
    if (!q.next()) return;
    d.CNPJ = texto(q, "cgc");
    d.Nome = texto(q, "nome");
    d.Telefone = texto(q, "telefone").left(14);
    if (d.Telefone.size() < 6) d.Telefone.clear();
    d.Email = texto(q, "email");
    d.PessoaFisica = q.value(QStringLiteral("tagfisica")).toInt() != 0;
    if (texto(q, "endereco").isEmpty()) return;
    leEndereco(q, d);
    if (!enderecoIncompleto(d)) return;
    completaEndereco(banco, d);
}

// Answers 0 when the order has no row. Callers take any value of 0 or below to mean the order has
// no customer.
qint64 clienteDoPedido(BancoDados& banco, qint64 pedido) {
    QSqlQuery q =
        banco.executa(QStringLiteral("select LkCliente from tabest3a where controle=:pPedido"),
                      {{QStringLiteral("pPedido"), pedido}});
    return q.next() ? q.value(0).toLongLong() : 0;
}

// The document typed, formatted, or nothing when it is neither a valid CNPJ nor a valid CPF.
std::optional<QString> documentoValido(const QString& resposta, bool* pessoaFisica) {
    const QString d = SomenteNumeros(resposta);
    if (d.size() == 14 && ValidaCNPJ(d)) {
        *pessoaFisica = false;
        return FormataCNPJ(d);
    }
    if (d.size() == 11 && ValidaCPF(d)) {
        *pessoaFisica = true;
        return FormataCPF(d);
    }
    return std::nullopt;
}

}  // namespace

// A blank document is accepted, since the consumer is then anonymous. Only the digits are checked,
// so a formatted "000.000.000-00"-style entry passes as long as its check digits are right. The
// customer's name is quoted only when there is one.
QString RecusaDocumentoDestinatario(const TDadosDestinatario& d) {
    const QString documento = SomenteNumeros(d.CNPJ);
    if (d.CNPJ.trimmed().isEmpty() || (documento.size() == 11 && ValidaCPF(documento)) ||
        (documento.size() == 14 && ValidaCNPJ(documento)))
        return {};
    const QString cliente =
        d.Nome.trimmed().isEmpty() ? QString() : QStringLiteral(" de \"%1\"").arg(d.Nome.trimmed());
    return QStringLiteral(
               "O CPF/CNPJ do consumidor%1, \"%2\", não é um CPF nem um CNPJ válido (dígitos "
               "verificadores). Corrija o cadastro do cliente ou informe outro documento. O CF-e "
               "não será emitido.")
        .arg(cliente, d.CNPJ.trimmed());
}

// The second query runs only when the order has a positive customer id. Otherwise the result
// carries just that id.
TDadosDestinatario ContatoClienteDoPedido(BancoDados& banco, qint64 pedido) {
    TDadosDestinatario d;
    d.LkCli = static_cast<int>(clienteDoPedido(banco, pedido));
    if (d.LkCli <= 0) return d;
    QSqlQuery q = banco.executa(
        QStringLiteral("select ") + banco.dialeto().bytesDoTexto(QStringLiteral("email")) +
            QStringLiteral(" as email from tabcli where controle=:pControle"),
        {{QStringLiteral("pControle"), d.LkCli}});
    if (q.next()) d.Email = texto(q, "email");
    return d;
}

bool PedirCPFConfigurado() {
    // The pointer is null when there is no config file, and the setting then reads as false.
    const ArquivoIni* ini = ambiente().iniConfig.get();
    return ini && ini->ReadBool(QStringLiteral("Emissao"), QStringLiteral("PedirCPF"), false);
}

void PedeDocumentoConsumidor(TDadosDestinatario& d) {
    const PedidoTexto pedido{QStringLiteral("CPF/CNPJ do consumidor"),
                             QStringLiteral("Informe o CPF ou CNPJ do consumidor"), QString()};
    // The loop ends in three ways: a valid document, an empty or cancelled answer, or the operator
    // declining to try again.
    for (;;) {
        // A cancelled box is an empty answer: the consumer stays anonymous.
        const QString resposta = interacao().pedeTexto(pedido).value_or(QString()).trimmed();
        if (resposta.isEmpty()) return;
        bool pessoaFisica = false;
        if (const auto documento = documentoValido(resposta, &pessoaFisica)) {
            d.CNPJ = *documento;
            d.PessoaFisica = pessoaFisica;
            return;
        }
        if (ExibeMensagem(
                QStringLiteral("O CPF/CNPJ informado está inválido. Deseja tentar novamente?"),
                QStringLiteral("ERRO"), -2) != mrSim)
            return;
    }
}

// A document that is already filled skips the database, so whatever the recipient already holds is
// kept. Only when the document is still empty after reading the customer does the prompt run. The
// final check covers a document read from the register; a typed one has already passed
// documentoValido.
bool PreencheDestinatario(BancoDados& banco, qint64 pedido, TDadosDestinatario& d, bool pedirCPF) {
    try {
        if (d.CNPJ.isEmpty()) {
            d.LkCli = static_cast<int>(clienteDoPedido(banco, pedido));
            if (d.LkCli > 0) leCliente(banco, d);
        }
    } catch (const ErroBanco& e) {
        ExibeMensagem(
            QStringLiteral("Erro ao acessar o banco de dados, tabela TabCli: ") + e.texto(),
            QStringLiteral("ERRO"));
        return false;
    }
    if (pedirCPF && d.CNPJ.isEmpty()) PedeDocumentoConsumidor(d);
    const QString recusa = RecusaDocumentoDestinatario(d);
    if (recusa.isEmpty()) return true;
    ExibeMensagem(recusa, QStringLiteral("ERRO"));
    return false;
}

}  // namespace emissor
