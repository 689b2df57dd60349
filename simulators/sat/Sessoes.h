// Answers of recent sessions (`sessoes/<numero>.txt`), for ConsultarNumeroSessao.
#pragma once

#include <optional>
#include <string>

namespace satsim {

std::string arquivoSessao(const std::string& pasta, int numeroSessao);
std::string arquivoUltimaSessaoFiscal(const std::string& pasta);

void guardaSessao(const std::string& pasta, int numeroSessao, const std::string& resposta,
                  int guardadas);
std::optional<std::string> respostaDaSessao(const std::string& pasta, int numeroSessao);

// The answer of the last sale or cancellation (`ultimaSessaoFiscal.txt`), for
// ConsultarUltimaSessaoFiscal.
void guardaUltimaSessaoFiscal(const std::string& pasta, const std::string& resposta);
std::optional<std::string> respostaUltimaSessaoFiscal(const std::string& pasta);

// Device log (`sat.log`): lines AAAAMMDDHHMMSS|origem|nivel|texto, for ExtrairLogs.
void registraLog(const std::string& pasta, const std::string& carimbo, const std::string& origem,
                 const std::string& texto);
std::string conteudoLog(const std::string& pasta);

}  // namespace satsim
