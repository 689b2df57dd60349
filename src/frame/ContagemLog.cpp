/*
 * Counts the line breaks of the event log incrementally and saves the count in a side file with a
 * SHA-1 of the last 256 counted bytes. deArquivo restores a saved count only when the log is at
 * least that long and those bytes still hash the same. ContaLinhasLog then seeks to the saved size
 * and feeds the rest through soma, block by block.
 */
#include "frame/ContagemLog.h"

#include <QCryptographicHash>

namespace emissor {
namespace {

constexpr qint64 kBloco = 64 * 1024;
constexpr qsizetype kCauda = 256;
const QByteArray kMarca = QByteArrayLiteral("contagem-log 1");

QByteArray resumoCauda(const QByteArray& cauda) {
    return QCryptographicHash::hash(cauda, QCryptographicHash::Sha1).toHex();
}

}  // namespace

void ContagemLog::soma(const QByteArray& bloco) {
    for (const char c : bloco) {
        // A CR followed by anything but LF means the file does not use CRLF alone.
        if (m_crPendente && c != '\n') m_soCrLf = false;
        if (c == '\r') {
            ++m_quebras;
        } else if (c == '\n' && !m_crPendente) {
            ++m_quebras;
            m_soCrLf = false;
        }
        m_crPendente = c == '\r';
        m_ultimo = c;
    }
    m_tamanho += bloco.size();
    // Keeps only the last kCauda bytes seen across all blocks, for the fingerprint that salva
    // writes.
    m_cauda = (m_cauda + bloco).right(kCauda);
}

bool ContagemLog::somaArquivo(QFile& arquivo) {
    if (!arquivo.seek(m_tamanho)) return false;
    while (!arquivo.atEnd()) {
        const QByteArray bloco = arquivo.read(kBloco);
        // An empty read before atEnd is taken as a failure, so the loop cannot spin forever.
        if (bloco.isEmpty()) return false;
        soma(bloco);
    }
    return arquivo.error() == QFileDevice::NoError;
}

QString ContagemLog::caminhoContagem(const QString& log) { return log + QStringLiteral(".linhas"); }

void ContagemLog::salva(const QString& log) const {
    // Without a sync: a count lost with the power is read again from the log.
    QFile arquivo(caminhoContagem(log));
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    // One line of eight space-separated fields: the two-word mark, size, breaks, the two flags,
    // the last byte as a number and the tail's hex digest; deArquivo accepts exactly eight.
    const QByteArray texto = kMarca + ' ' + QByteArray::number(m_tamanho) + ' ' +
                             QByteArray::number(m_quebras) + ' ' + (m_soCrLf ? '1' : '0') + ' ' +
                             (m_crPendente ? '1' : '0') + ' ' +
                             QByteArray::number(static_cast<unsigned char>(m_ultimo)) + ' ' +
                             resumoCauda(m_cauda) + '\n';
    arquivo.write(texto);
}

ContagemLog ContagemLog::deArquivo(const QString& log) {
    QFile salvo(caminhoContagem(log));
    if (!salvo.open(QIODevice::ReadOnly)) return {};
    const QList<QByteArray> campos = salvo.read(512).trimmed().split(' ');
    // The mark contains a space, so it splits into two fields that are rejoined before comparing.
    if (campos.size() != 8 || campos.at(0) + ' ' + campos.at(1) != kMarca) return {};
    bool ok[4] = {};
    ContagemLog c;
    c.m_tamanho = campos.at(2).toLongLong(&ok[0]);
    c.m_quebras = campos.at(3).toLongLong(&ok[1]);
    c.m_soCrLf = campos.at(4) == "1";
    c.m_crPendente = campos.at(5) == "1";
    const int ultimo = campos.at(6).toInt(&ok[2]);
    ok[3] = ultimo >= 0 && ultimo < 256 && c.m_tamanho >= 0 && c.m_quebras >= 0;
    if (!ok[0] || !ok[1] || !ok[2] || !ok[3]) return {};
    c.m_ultimo = static_cast<char>(ultimo);

    // The saved count holds only while the bytes it ended with are still there.
    QFile arquivo(log);
    if (!arquivo.open(QIODevice::ReadOnly) || arquivo.size() < c.m_tamanho) return {};
    // Rereads up to kCauda bytes ending at the saved size; a count of fewer than 256 bytes rereads
    // from offset 0.
    const qint64 inicio = qMax<qint64>(0, c.m_tamanho - kCauda);
    if (!arquivo.seek(inicio)) return {};
    c.m_cauda = arquivo.read(c.m_tamanho - inicio);
    if (c.m_cauda.size() != c.m_tamanho - inicio || resumoCauda(c.m_cauda) != campos.at(7))
        return {};
    return c;
}

bool ContaLinhasLog(const QString& log, ContagemLog& contagem, QString& erro) {
    // An unusable saved count gives a fresh count of size 0, so somaArquivo then reads the whole
    // log.
    contagem = ContagemLog::deArquivo(log);
    QFile arquivo(log);
    if (!arquivo.open(QIODevice::ReadOnly) || !contagem.somaArquivo(arquivo)) {
        erro = arquivo.errorString();
        return false;
    }
    return true;
}

}  // namespace emissor
