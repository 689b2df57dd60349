// What the emission road shares with its callers: the SAT's identification for the sale XML,
// the total's ceiling and the money text of the boxes.
#include "fiscal/EmissaoCFe.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"
#include "platform/Cp1252.h"

namespace emissor {
namespace {

// The version as the layout writes it: 0.07 -> "0.07".
QString textoVersao(double versao) { return QString::number(versao, 'f', 2); }

}  // namespace

DadosIdentificacaoCFe IdentificacaoDoSAT(const ConfiguracaoSAT& sat) {
    DadosIdentificacaoCFe id;
    id.cnpjSoftwareHouse = sat.cnpjSoftwareHouse;
    id.signAC = sat.signAC ? deCp1252(sat.signAC()) : QString();
    id.numeroCaixa = sat.numeroCaixa;
    id.emitCNPJ = sat.cnpjEmitente;
    id.emitIE = sat.ieEmitente;
    id.emitIM = sat.imEmitente;
    if (!sat.indRatISSQN.isEmpty()) id.indRatISSQN = sat.indRatISSQN;
    id.regime = sat.regime;
    id.versaoDadosEnt = textoVersao(sat.versaoDadosEnt);
    return id;
}

bool ValorAcimaDoPermitido(const DecimalExato& total) {
    return total >= DecimalExato::inteiro(200000);
}

QString FormataMoeda(const DecimalExato& valor) {
    const QString texto = valor.abs().paraTexto(2);
    const qsizetype ponto = texto.indexOf(QLatin1Char('.'));
    QString inteiros = texto.left(ponto);
    for (qsizetype i = inteiros.size() - 3; i > 0; i -= 3) inteiros.insert(i, QLatin1Char('.'));
    return (valor.sinal() < 0 ? QStringLiteral("-R$ ") : QStringLiteral("R$ ")) + inteiros +
           QLatin1Char(',') + texto.mid(ponto + 1);
}

}  // namespace emissor
