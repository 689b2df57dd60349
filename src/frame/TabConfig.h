#pragma once
// The key/value settings of TabConfig2 (one row per key and TabConfig1 set).
#include "frame/BancoDados.h"
#include "frame/ContextoAplicacao.h"
#include "platform/ArquivoIni.h"

namespace emissor {

// Keys every TabConfig1 set must hold for the emission.
inline const QStringList kChavesConfigObrigatorias = {
    QStringLiteral("CFe.FormaEmissao"), QStringLiteral("CFe.Logotipo"), QStringLiteral("CFe.CRT")};

// Sets the tax regime from "CFe.CRT" (unchanged when the key is missing or unreadable).
void VerificaRegimeTributario(BancoDados& banco, RegimeTributario& regime);

// Sets "Value" of every row whose "Key" equals chave; answers whether any row changed.
bool GravaChaveConfig(BancoDados& banco, const QString& chave, const QString& valor);

// The daily check of the configuration tables (UltimaVerificacaoTabelas in veldar.ini).
void VerificaEstruturaTabelas(BancoDados& banco, ArquivoIni& veldar);

}  // namespace emissor
