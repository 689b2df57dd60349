#pragma once
// The cipher of the connection values shared with the back-office software (a fixed format:
// XOR with a key walked backwards, hexadecimal, and a weighted check sum in front).
#include <QString>
#include <optional>

namespace emissor {

enum class DirecaoCifra { Cifrar, Decifrar };

inline const QString kErroSeguranca = QStringLiteral("Erro de segurança");

// Answers the result, or nothing when the text or key is refused ("Erro de segurança").
std::optional<QString> CifraTexto(const QString& texto, DirecaoCifra direcao, const QString& chave);

}  // namespace emissor
