/*
 * Checks the emitter's configured data and builds one message line per failing item. VerificaCEP
 * pads the postal code to eight digits and looks up its first three digits in the per-state range
 * table. ErrosEmitente collects the lines in a fixed order, and ValidaEmitente stores the outcome
 * in execucao() and can show the lines in one box.
 */
#include "fiscal/ValidaEmitente.h"

#include "fiscal/Documentos.h"
#include "frame/ContextoAplicacao.h"
#include "frame/ExibeMensagem.h"

namespace emissor {
namespace {

struct FaixaCEP {
    const char* uf;
    int de;  // first three digits
    int ate;
};

// Each state may have more than one range. A code is valid for a state when any of that state's
// entries contains its three-digit prefix.
constexpr FaixaCEP kFaixas[] = {
    {"SP", 10, 199},  {"RJ", 200, 289}, {"ES", 290, 299}, {"MG", 300, 399}, {"BA", 400, 489},
    {"SE", 490, 499}, {"PE", 500, 569}, {"AL", 570, 579}, {"PB", 580, 589}, {"RN", 590, 599},
    {"CE", 600, 639}, {"PI", 640, 649}, {"MA", 650, 659}, {"PA", 660, 688}, {"AP", 689, 689},
    {"AM", 690, 692}, {"AM", 694, 698}, {"RR", 693, 693}, {"AC", 699, 699}, {"DF", 700, 727},
    {"DF", 730, 736}, {"GO", 728, 729}, {"GO", 737, 767}, {"RO", 768, 769}, {"TO", 770, 779},
    {"MT", 780, 788}, {"MS", 790, 799}, {"PR", 800, 879}, {"SC", 880, 899}, {"RS", 900, 999},
};

bool preenchido(const QString& t) { return !t.trimmed().isEmpty(); }

// 6 to 14 digits once the mask is gone; "ISENTO" and any letter fail.
bool inscricaoValida(const QString& ie) {
    const QString s = SemMascaraDocumento(ie);
    if (s.size() < 6 || s.size() > 14) return false;
    for (QChar c : s)
        if (!c.isDigit()) return false;
    return true;
}

// An empty string means the postal code passed, so ErrosEmitente adds no line for it.
QString linhaCEP(const TEmitente& e) {
    switch (VerificaCEP(e.cep, e.estado)) {
        case SituacaoCEP::Valido:
            return QString();
        case SituacaoCEP::Invalido:
            return QStringLiteral("- O CEP informado não é válido.");
        case SituacaoCEP::OutroEstado:
            break;
    }
    return QStringLiteral("- O CEP informado não pertence ao estado \"%1\".").arg(e.estado);
}

}  // namespace

SituacaoCEP VerificaCEP(qint64 cep, const QString& uf) {
    // The code is padded with zeros to eight digits: 1310100 becomes "01310100", whose prefix is
    // 13.
    const QString texto = QStringLiteral("%1").arg(cep, 8, 10, QLatin1Char('0'));
    // More than eight digits gives a longer text and is invalid, as is any value up to 1000000.
    if (cep < 0 || texto.size() != 8 || cep <= 1000000) return SituacaoCEP::Invalido;
    const int p = texto.left(3).toInt();
    for (const FaixaCEP& f : kFaixas)
        if (uf.compare(QLatin1String(f.uf), Qt::CaseInsensitive) == 0 && p >= f.de && p <= f.ate)
            return SituacaoCEP::Valido;
    return SituacaoCEP::OutroEstado;
}

QStringList ErrosEmitente(const TEmitente& e) {
    QStringList linhas;
    if (!ValidaCNPJ(e.cnpj)) linhas << QStringLiteral("- CNPJ do emitente inválido");
    if (!inscricaoValida(e.inscEst))
        linhas << QStringLiteral("- Inscrição estadual do emitente inválida");
    if (!preenchido(e.razaoSocial)) linhas << QStringLiteral("- Razão social do emitente inválida");
    if (!preenchido(e.logradouro))
        linhas << QStringLiteral("- Logradouro do endereço do emitente inválido");
    if (!preenchido(e.numero))
        linhas << QStringLiteral("- Número do endereço do emitente inválido");
    if (!preenchido(e.bairro)) linhas << QStringLiteral("- Bairro do emitente inválido");
    if (!preenchido(e.cidade)) linhas << QStringLiteral("- Município do emitente não informado");
    if (const QString cep = linhaCEP(e); !cep.isEmpty()) linhas << cep;
    // The phone length counts every character after trimming, including any mask, so "(11)
    // 5555-1234" has 14 and passes.
    const qsizetype tel = e.telefone.trimmed().size();
    if (tel < 6 || tel > 14) linhas << QStringLiteral("- Telefone do emitente inválido");
    return linhas;
}

bool ValidaEmitente(bool exibirErros) {
    const QStringList linhas = ErrosEmitente(configuracoes().emitente);
    // The flag is updated even when the errors are not shown, so a silent check still enables or
    // disables issuing.
    execucao().emissaoConfigurada = linhas.isEmpty();
    if (!linhas.isEmpty() && exibirErros)
        ExibeMensagem(QStringLiteral("As seguintes configurações estão incorretas:\r\r") +
                      linhas.join(QLatin1Char('\r')));
    return linhas.isEmpty();
}

}  // namespace emissor
