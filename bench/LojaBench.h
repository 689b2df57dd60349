#pragma once
// An empty store (the demo schema, no rows) in a SQLite file of a temporary folder.
#include "EsquemaLoja.h"
#include "frame/BancoDados.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace emissor::bench {

inline bool AbreLojaVazia(BancoDados& banco, const QTemporaryDir& pasta, benchmark::State& estado) {
    ParametrosBanco p;
    p.motor = Motor::Sqlite;
    p.banco = pasta.filePath(QStringLiteral("loja.sqlite"));
    p.criarArquivo = true;
    const Resultado<void> conexao = banco.conecta(p);
    if (!conexao) {
        estado.SkipWithError(qPrintable(conexao.erro()));
        return false;
    }
    demo::CriaEsquema(banco);
    return true;
}

}  // namespace emissor::bench
