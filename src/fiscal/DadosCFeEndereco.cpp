#include "fiscal/DadosCFeEndereco.h"

#include "frame/Utilitarios.h"

namespace emissor {
namespace {

struct Faixa {
    const char* uf;
    int de, ate;  // first three digits
};

constexpr Faixa kFaixas[] = {
    {"SP", 10, 199},  {"RJ", 200, 289}, {"ES", 290, 299}, {"MG", 300, 399}, {"BA", 400, 489},
    {"SE", 490, 499}, {"PE", 500, 569}, {"AL", 570, 579}, {"PB", 580, 589}, {"RN", 590, 599},
    {"CE", 600, 639}, {"PI", 640, 649}, {"MA", 650, 659}, {"PA", 660, 688}, {"AP", 689, 689},
    {"AM", 690, 692}, {"AM", 694, 698}, {"RR", 693, 693}, {"AC", 699, 699}, {"DF", 700, 727},
    {"DF", 730, 736}, {"GO", 728, 729}, {"GO", 737, 767}, {"RO", 768, 769}, {"TO", 770, 779},
    {"MT", 780, 788}, {"MS", 790, 799}, {"PR", 800, 879}, {"SC", 880, 899}, {"RS", 900, 999}};

void exigido(QStringList& linhas, const QString& valor, const char* linha) {
    if (valor.trimmed().isEmpty()) linhas.append(QString::fromUtf8(linha));
}

}  // namespace

const QStringList& SiglasEstados() {
    static const QStringList siglas = QStringLiteral(
        "AC AL AM AP BA CE DF ES GO MA MG MS MT PA PB PE PI PR RJ RN RO RR RS SC SE SP TO").split(QLatin1Char(' '));
    return siglas;
}

namespace cfe {
SituacaoCEP ConfereCEP(const QString& cep, const QString& uf) {
    if (cep.size() != 8 || SomenteNumeros(cep) != cep || cep.toInt() <= 1000000) return SituacaoCEP::Invalido;
    const int prefixo = cep.left(3).toInt();
    for (const Faixa& f : kFaixas)
        if (uf.compare(QLatin1String(f.uf), Qt::CaseInsensitive) == 0 && prefixo >= f.de && prefixo <= f.ate)
            return SituacaoCEP::Valido;
    return SituacaoCEP::OutroEstado;
}
}  // namespace cfe

ConferenciaEndereco ConfereEnderecoCliente(const EnderecoDigitado& e) {
    ConferenciaEndereco r;
    const QString cep = SomenteNumeros(e.cep);
    if (cep.size() != 8) {
        r.erroCEP = cep.isEmpty() ? QStringLiteral("Informe o CEP") : QStringLiteral("CEP inválido!");
        return r;
    }
    exigido(r.linhas, e.logradouro, "- Logradouro não preenchido");
    exigido(r.linhas, e.numero, "- Número não preenchido");
    exigido(r.linhas, e.bairro, "- Bairro não preenchido");
    exigido(r.linhas, e.uf, "- Estado não preenchido");
    exigido(r.linhas, e.cidade, "- Cidade não preenchida");
    if (!e.uf.trimmed().isEmpty() && e.uf.trimmed().size() != 2) r.linhas.append(QStringLiteral("- Estado inválido"));
    if (!r.linhas.isEmpty()) return r;
    switch (cfe::ConfereCEP(cep, e.uf.trimmed())) {
        case cfe::SituacaoCEP::Valido: break;
        case cfe::SituacaoCEP::Invalido:
            r.linhas.append(QStringLiteral("O CEP informado não ") + QStringLiteral("é válido."));
            break;
        case cfe::SituacaoCEP::OutroEstado:
            r.linhas.append(QStringLiteral("O CEP informado não ") + QStringLiteral("pertence ao estado ") +
                            QLatin1Char('"') + e.uf.trimmed() + QStringLiteral("\"."));
            break;
    }
    return r;
}

QString TextoEnderecoIncorreto(const QStringList& linhas) {
    return QStringLiteral("As seguintes informações estão incorretas:\n\n") + linhas.join(QLatin1Char('\n'));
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

void GravaEnderecoCliente(BancoDados& banco, const TDadosDestinatario& d) {
    const QString cep = SomenteNumeros(d.CEPString);
    banco.executa(QStringLiteral("update tabcli set endereco=:pLogradouro, endnumero=:pNumero, "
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
