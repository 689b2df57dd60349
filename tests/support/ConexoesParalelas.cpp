/*
 * Runs a step concurrently on n threads, each opening its own connection with the parameters of an
 * already open store, and gathers their failures as text. A latch holds every thread until all
 * have tried to connect. Failures, whether from connecting or an ErroBanco thrown by the step, are
 * appended under a mutex, and the call answers only after every thread is joined.
 */
#include "support/ConexoesParalelas.h"

#include "support/BancoTeste.h"

#include <QMutex>
#include <latch>
#include <thread>
#include <vector>

namespace emissor::teste {
namespace {

ParametrosBanco parametrosDaLoja(const BancoDados& loja) {
    const QString nome = loja.db().databaseName();
    // For SQLite the database name is the file path, so the same file is reopened; PostgreSQL
    // re-reads the fixture for host and credentials.
    if (loja.motor() == Motor::PostgreSql) return parametrosPg(nome);
    ParametrosBanco p;
    p.motor = loja.motor();
    p.banco = nome;
    return p;
}

}  // namespace

QStringList emParalelo(const BancoDados& loja, int n,
                       const std::function<void(BancoDados&, int)>& passo) {
    const ParametrosBanco p = parametrosDaLoja(loja);
    QMutex trava;
    QStringList erros;
    const auto erro = [&](int i, const QString& texto) {
        QMutexLocker l(&trava);
        erros << QStringLiteral("conexão %1: %2").arg(i).arg(texto);
    };
    std::latch largada(n);
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i)
        threads.emplace_back([&, i] {
            BancoDados banco(QStringLiteral("paralela-%1").arg(i));
            const Resultado<void> conectado = banco.conecta(p);
            largada.arrive_and_wait();  // every connection open before anyone starts
            // A thread whose connection failed still arrives at the latch before reporting, or the
            // others would wait for it forever.
            if (!conectado) return erro(i, conectado.erro());
            try {
                passo(banco, i);
            } catch (const ErroBanco& e) {
                erro(i, e.texto());
            }
        });
    for (std::thread& t : threads) t.join();
    return erros;
}

}  // namespace emissor::teste
