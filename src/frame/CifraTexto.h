#pragma once
// The cipher of the connection values shared with the back-office software (a fixed format:
// XOR with a key walked backwards, hexadecimal, and a weighted check sum in front).
#include <QString>
#include <optional>

namespace emissor {

enum class DirecaoCifra { Cifrar, Decifrar };

inline const QString kErroSeguranca = QStringLiteral("Erro de segurança");

// Answers the result, or nothing when the text or key is refused ("Erro de segurança"); a
// text to cipher is refused when it holds a character beyond U+00FF, which the format's one
// byte per character cannot carry.
std::optional<QString> CifraTexto(const QString& texto, DirecaoCifra direcao, const QString& chave);

}  // namespace emissor
