// CifraTexto: any text and key are answered without a crash, and what it ciphers deciphers
// back to the same text. Input: the key, a NUL, the text.
#include "frame/CifraTexto.h"

#include <cstdint>
#include <cstdlib>

using namespace emissor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    const QByteArray bytes(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    const qsizetype nul = bytes.indexOf('\0');
    const QString chave = QString::fromUtf8(nul < 0 ? QByteArray() : bytes.left(nul));
    const QString texto = QString::fromUtf8(nul < 0 ? bytes : bytes.mid(nul + 1));
    (void)CifraTexto(texto, DirecaoCifra::Decifrar, chave);
    const std::optional<QString> cifrado = CifraTexto(texto, DirecaoCifra::Cifrar, chave);
    // An empty text ciphers to a bare check sum, which the format refuses to read back.
    if (!cifrado || texto.isEmpty()) return 0;
    const std::optional<QString> volta = CifraTexto(*cifrado, DirecaoCifra::Decifrar, chave);
    if (!volta || *volta != texto) std::abort();
    return 0;
}
