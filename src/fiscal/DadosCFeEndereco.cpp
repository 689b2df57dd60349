/*
 * Checks the address typed in the customer-address dialog, copies an accepted one into the
 * recipient, and writes it to the customer's tabcli row. ConfereEnderecoCliente first requires an
 * 8-digit CEP. It then collects one line for each missing or malformed field. Only when there are
 * no such lines does it ask VerificaCEP whether the CEP belongs to the state. GravaEnderecoCliente
 * throws ErroBanco, which its caller must handle.
 */
#include "fiscal/DadosCFeEndereco.h"

#include "fiscal/ValidaEmitente.h"
#include "frame/Utilitarios.h"

namespace emissor {
namespace {

// A value made only of blanks counts as not filled, and its line is added.
void exigido(QStringList& linhas, const QString& valor, const char* linha) {
    if (valor.trimmed().isEmpty()) linhas.append(QString::fromUtf8(linha));
}

}  // namespace

const QStringList& SiglasEstados() {
    static const QStringList siglas =
        QStringLiteral(
            "AC AL AM AP BA CE DF ES GO MA MG MS MT PA PB PE PI PR RJ RN RO RR RS SC SE SP TO")
            .split(QLatin1Char(' '));
    return siglas;
}

// A CEP error returns at once, so the other fields are reported only in a later round, after the
// CEP is fixed.
ConferenciaEndereco ConfereEnderecoCliente(const EnderecoDigitado& e) {
    ConferenciaEndereco r;
    const QString cep = SomenteNumeros(e.cep);
    if (cep.size() != 8) {
        r.erroCEP =
            cep.isEmpty() ? QStringLiteral("Informe o CEP") : QStringLiteral("CEP inválido!");
        return r;
    }
    exigido(r.linhas, e.logradouro, "- Logradouro não preenchido");
    exigido(r.linhas, e.numero, "- Número não preenchido");
    exigido(r.linhas, e.bairro, "- Bairro não preenchido");
    exigido(r.linhas, e.uf, "- Estado não preenchido");
    exigido(r.linhas, e.cidade, "- Cidade não preenchida");
    // The length is checked only when the state is filled, so an empty state gives one line and
    // not two.
    if (!e.uf.trimmed().isEmpty() && e.uf.trimmed().size() != 2)
        r.linhas.append(QStringLiteral("- Estado inválido"));
    if (!r.linhas.isEmpty()) return r;
    // The CEP-to-state lookup runs only after every field has passed, so it always gets a
    // two-character state.
    switch (VerificaCEP(cep.toLongLong(), e.uf.trimmed())) {
        case SituacaoCEP::Valido:
            break;
        case SituacaoCEP::Invalido:
            r.linhas.append(QStringLiteral("O CEP informado não ") + QStringLiteral("é válido."));
            break;
        case SituacaoCEP::OutroEstado:
            r.linhas.append(QStringLiteral("O CEP informado não ") +
                            QStringLiteral("pertence ao estado ") + QLatin1Char('"') +
                            e.uf.trimmed() + QStringLiteral("\"."));
            break;
    }
    return r;
}

QString TextoEnderecoIncorreto(const QStringList& linhas) {
    return QStringLiteral("As seguintes informações estão incorretas:\n\n") +
           linhas.join(QLatin1Char('\n'));
}

void AplicaEnderecoCliente(const EnderecoDigitado& e, TDadosDestinatario& d) {
    d.Logradouro = e.logradouro.trimmed();
    d.Numero = e.numero.trimmed();
    d.Complemento = e.complemento.trimmed();
    d.Bairro = e.bairro.trimmed();
    d.Municipio = e.cidade.trimmed();
    d.CEPString = SomenteNumeros(e.cep);
    d.UF = e.uf.trimmed();
}

// The CEP is written as five digits, a hyphen, then the rest: "01310100" becomes "01310-100". Its
// digits are taken again first, so a CEPString that is already formatted works too.
void GravaEnderecoCliente(BancoDados& banco, const TDadosDestinatario& d) {
    const QString cep = SomenteNumeros(d.CEPString);
    banco.executa(
        QStringLiteral("update tabcli set endereco=:pLogradouro, endnumero=:pNumero, "
                       "endcomplemento=:pComplemento, bairro=:pBairro, cidade=:pMunicipio, "
                       "cep=:pCEPString, estado=:pUF\r\nwhere controle=:pControle"),
        {{QStringLiteral("pLogradouro"), d.Logradouro},
         {QStringLiteral("pNumero"), d.Numero},
         {QStringLiteral("pComplemento"), d.Complemento},
         {QStringLiteral("pBairro"), d.Bairro},
         {QStringLiteral("pMunicipio"), d.Municipio},
         {QStringLiteral("pCEPString"), cep.left(5) + QLatin1Char('-') + cep.mid(5)},
         {QStringLiteral("pUF"), d.UF},
         {QStringLiteral("pControle"), d.LkCli}});
}

}  // namespace emissor
