/*
 * Converts between QString and Windows-1252 bytes. Code points below 0x80 and from 0xA0 to 0xFF
 * map to the byte of the same value. The 32 bytes from 0x80 to 0x9F go through one shared table in
 * both directions: a byte's offset from 0x80 is its index.
 */
#include "platform/Cp1252.h"

#include <array>

namespace emissor {
namespace {
// 0x80..0x9F differ from Latin-1; 0 marks the five undefined positions.
constexpr std::array<char16_t, 32> kFaixa80 = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

QByteArray paraCp1252(const QString& texto) {
    QByteArray saida;
    saida.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char16_t u = texto[i].unicode();
        // A character beyond the 16-bit range is one '?', not one per half.
        if (QChar::isHighSurrogate(u) && i + 1 < texto.size() && texto[i + 1].isLowSurrogate()) {
            saida.append('?');
            ++i;
            continue;
        }
        // These map one to one, e.g. U+00E9 becomes byte 0xE9.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            saida.append(static_cast<char>(u));
            continue;
        }
        char byte = '?';
        // A linear search of the table; a character matching no entry keeps the '?' set just
        // above.
        for (std::size_t i = 0; i < kFaixa80.size(); ++i)
            if (kFaixa80[i] != 0 && kFaixa80[i] == u) byte = static_cast<char>(0x80 + i);
        saida.append(byte);
    }
    return saida;
}

QString deCp1252(const QByteArray& bytes) {
    QString saida;
    saida.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // A byte whose table entry is zero falls to the else branch and decodes as the code point
        // of the same value, so decoding never fails and gives one character per byte.
        if (b >= 0x80 && b <= 0x9F && kFaixa80[b - 0x80] != 0)
            saida.append(QChar(kFaixa80[b - 0x80]));
        else
            saida.append(QChar(b));
    }
    return saida;
}

}  // namespace emissor
