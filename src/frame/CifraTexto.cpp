/*
 * Ciphers text by XOR with the key read backwards and cyclically. Each byte is written as two
 * upper-case hex digits, and an eight-digit hex weighted sum of those digits goes in front.
 * Deciphering checks the form and the sum, then undoes the XOR with the same key walk.
 */
#include "frame/CifraTexto.h"

namespace emissor {
namespace {

quint32 somaVerificacao(const QString& hex) {
    quint32 soma = 0;
    int peso = 1;
    for (QChar c : hex) {
        // Weights run 1 to 9 and then start again at 1, each multiplying a hex digit's character
        // code: "0A" sums 48×1 + 65×2 = 178.
        soma += static_cast<quint32>(c.unicode()) * static_cast<quint32>(peso);
        peso = peso == 9 ? 1 : peso + 1;
    }
    return soma;
}

// The key runs from its last character to its first, then again from the last.
class ChaveReversa {
public:
    // Keeps a reference, so the key must outlive the walker; it must not be empty, which
    // CifraTexto ensures.
    explicit ChaveReversa(const QString& chave) : m_chave(chave), m_pos(chave.size() - 1) {}
    quint8 proximo() {
        // Only the low byte of each key character takes part.
        const auto b = static_cast<quint8>(m_chave.at(m_pos).unicode() & 0xFF);
        m_pos = m_pos == 0 ? m_chave.size() - 1 : m_pos - 1;
        return b;
    }

private:
    const QString& m_chave;
    qsizetype m_pos;
};

// The format holds one byte per character: a character beyond it would come back as another.
std::optional<QString> cifra(const QString& texto, const QString& chave) {
    for (QChar c : texto)
        if (c.unicode() > 0xFF) return std::nullopt;
    ChaveReversa k(chave);
    QString hex;
    hex.reserve(texto.size() * 2);
    for (QChar c : texto) {
        const quint8 b = static_cast<quint8>(c.unicode() & 0xFF) ^ k.proximo();
        hex += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    }
    return QStringLiteral("%1").arg(somaVerificacao(hex), 8, 16, QLatin1Char('0')).toUpper() + hex;
}

std::optional<QString> decifra(const QString& texto, const QString& chave) {
    // The text needs the eight sum digits plus at least one byte, and an even count of digits.
    if (texto.size() <= 8 || texto.size() % 2 != 0) return std::nullopt;
    for (QChar c : texto)
        if (!c.isDigit() && !QStringLiteral("ABCDEFabcdef").contains(c)) return std::nullopt;
    bool ok = false;
    const quint32 soma = texto.left(8).toUInt(&ok, 16);
    const QString hex = texto.mid(8);
    // A sum that does not match refuses the text before any byte is deciphered.
    if (!ok || soma != somaVerificacao(hex)) return std::nullopt;
    ChaveReversa k(chave);
    QString saida;
    saida.reserve(hex.size() / 2);
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        const uint b = hex.mid(i, 2).toUInt(&ok, 16);
        if (!ok) return std::nullopt;
        // Each pair of digits gives one byte, XORed back into a character at or below U+00FF.
        saida.append(QChar(static_cast<char16_t>(static_cast<quint8>(b) ^ k.proximo())));
    }
    return saida;
}

}  // namespace

std::optional<QString> CifraTexto(const QString& texto, DirecaoCifra direcao,
                                  const QString& chave) {
    // An empty key is refused in both directions, since the key walk needs at least one character.
    if (chave.isEmpty()) return std::nullopt;
    if (direcao == DirecaoCifra::Cifrar) return cifra(texto, chave);
    return decifra(texto, chave);
}

}  // namespace emissor
