/*
 * Reads a weight from a serial scale. LeConfigBalanca loads the settings, and LerPesoBalanca
 * checks the model, then uses either the always-open connection of BalancaDoCaixa or one opened
 * for this reading. LePesoPelaConexao sends one ENQ byte and gathers bytes until an STX..ETX frame
 * arrives or the timeout runs out. InterpretaRespostaBalanca maps the frame body to a weight or an
 * error text, and RegistraBalanca logs only when the setting asks for it.
 */
#include "sale/Balanca.h"

#include "config/AcessoConfiguracoes.h"
#include "frame/GravaLog.h"
#include "sale/BalancaAtiva.h"
#include "sale/BalancaConexao.h"

#include <QElapsedTimer>

namespace emissor {
namespace {

constexpr char kEnq = 0x05;
constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;

bool apenasDigitos(const QByteArray& b) {
    for (char c : b)
        if (c < '0' || c > '9') return false;
    // An empty array gives false, so an empty body never counts as digits.
    return !b.isEmpty();
}

// A frame holds STX, the body and ETX; the bytes before STX (noise, a late answer) are skipped.
bool quadroCompleto(const QByteArray& b) {
    // The last STX is the one checked, so after "\x02" "12" "\x02" "01250" "\x03" only the second
    // frame matters.
    const int stx = b.lastIndexOf(kStx);
    return stx >= 0 && b.indexOf(kEtx, stx) > stx;
}

}  // namespace

ConfigBalanca LeConfigBalanca() {
    ConfigBalanca c;
    c.modelo = leInteiro(ChaveConfig::Veldar_Balanca_Modelo);
    c.sempreAtiva = leBooleano(ChaveConfig::Veldar_Balanca_SempreAtiva);
    c.porta = leTexto(ChaveConfig::Veldar_Balanca_PortaSerial);
    c.velocidade = leInteiro(ChaveConfig::Veldar_Balanca_Velocidade);
    c.serialStop = leTexto(ChaveConfig::Veldar_Balanca_SerialStop);
    c.tipoDispositivo = leTexto(ChaveConfig::Veldar_Balanca_DeviceType).trimmed().toLower();
    c.timeoutMs = leInteiro(ChaveConfig::Veldar_Balanca_Timeout);
    c.gerarLog = leBooleano(ChaveConfig::Veldar_Balanca_GerarLOG);
    return c;
}

QString MensagemSemModeloBalanca() {
    return QStringLiteral(
        "Não foi configurado o modelo da balança.\r\rPara configurar, acesse o menu "
        "\"Configuração\", selecione \"Tela de venda\" e clique no botão \"Venda de balcão\".");
}

Resultado<DecimalExato> InterpretaRespostaBalanca(const QByteArray& resposta) {
    // An incomplete frame fails with an empty text; LePesoPelaConexao checks the frame first and
    // gives its own timeout message.
    if (!quadroCompleto(resposta)) return Falha{};
    const int stx = resposta.lastIndexOf(kStx);
    const QByteArray corpo = resposta.mid(stx + 1, resposta.indexOf(kEtx, stx) - stx - 1);
    if (corpo == "IIIII")
        return Falha{QStringLiteral("Peso instável! Tente fazer uma nova leitura.")};
    if (corpo == "SSSSS") return Falha{QStringLiteral("Sobrepeso!")};
    if (corpo == "NNNNN") return Falha{QStringLiteral("Peso negativo!")};
    // Only five or six digits are accepted: body "01250" becomes the integer 1250, passed to
    // DecimalExato::de with 3.
    if ((corpo.size() == 5 || corpo.size() == 6) && apenasDigitos(corpo))
        return DecimalExato::de(corpo.toLongLong(), 3);
    return Falha{QStringLiteral("Resposta da balança não reconhecida: ") +
                 DescreveRespostaBalanca(resposta)};
}

QString DescreveRespostaBalanca(const QByteArray& resposta) {
    QString s;
    for (char ch : resposta) {
        const auto c = static_cast<unsigned char>(ch);
        // E.g. STX, '1', ETX is written as "#2 1 #3 ", with a space after every byte.
        const bool imprimivel =
            c >= 32 && c <= 126 && c != 34 && c != 39 && c != 96;  // as the old log wrote them
        s += imprimivel ? QString(QLatin1Char(char(c))) : QStringLiteral("#%1").arg(c);
        s += QLatin1Char(' ');
    }
    return s;
}

void RegistraBalanca(const ConfigBalanca& config, const QString& texto) {
    if (config.gerarLog) GravaLog(texto);
}

Resultado<DecimalExato> LePesoPelaConexao(ConexaoBalanca& conexao, const ConfigBalanca& config) {
    RegistraBalanca(config,
                    QStringLiteral("Lendo peso da balança - Timeout: %1").arg(config.timeoutMs));
    QElapsedTimer relogio;
    relogio.start();
    // Bytes left from earlier traffic are read and dropped before the request, so they cannot join
    // the new answer.
    conexao.leTudo();
    QByteArray resposta;
    if (!conexao.escreve(QByteArray(1, kEnq), config.timeoutMs)) {
        conexao.marcaFalha();
        return Falha{QStringLiteral("Não foi possível enviar o pedido de peso à balança.")};
    }
    while (!quadroCompleto(resposta)) {
        // Each wait gets only what is left of the whole budget: with timeoutMs 1000 and 300 ms
        // gone, it waits at most 700.
        const qint64 resta = config.timeoutMs - relogio.elapsed();
        // A wait that returns false ends the loop early, and the frame check below then reports
        // the timeout.
        if (resta <= 0 || !conexao.espera(int(resta))) break;
        resposta += conexao.leTudo();
    }
    RegistraBalanca(config,
                    QStringLiteral("Resposta da balança: ") + DescreveRespostaBalanca(resposta));
    if (!quadroCompleto(resposta)) {
        // The connection is marked failed only for a failed send or a timeout, not for a whole
        // frame whose body is an error.
        conexao.marcaFalha();
        return Falha{QStringLiteral("TimeOut! Coloque o produto sobre a balança.")};
    }
    return InterpretaRespostaBalanca(resposta);
}

Resultado<DecimalExato> LerPesoBalanca(const ConfigBalanca& config) {
    // A model at or below balNenhum means no scale is configured.
    if (config.modelo <= balNenhum) return Falha{MensagemSemModeloBalanca()};
    if (config.modelo != balFilizola && config.modelo != balToledo)
        return Falha{QStringLiteral("Modelo de balança não suportado (%1). Configure 1 (Filizola) "
                                    "ou 2 (Toledo).")
                         .arg(config.modelo)};
    // The shared connection of BalancaDoCaixa does the reading, and the activation and
    // deactivation lines are not logged.
    if (config.sempreAtiva) return BalancaDoCaixa().le(config);
    RegistraBalanca(config, QStringLiteral("Ativando comunicação com a balança"));
    auto conexao = AbreConexaoBalanca(config);
    if (!conexao) return Falha{conexao.erro()};
    const Resultado<DecimalExato> peso = LePesoPelaConexao(*conexao.valor(), config);
    RegistraBalanca(config, QStringLiteral("Desativando comunicação com a balança"));
    return peso;
}

}  // namespace emissor
