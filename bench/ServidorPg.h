#pragma once
// The tests' throwaway PostgreSQL server (EMISSOR_PG_ENV names its connection file): a fresh
// database on it for a benchmark's store.
#include "frame/BancoDados.h"

#include <QFile>
#include <QMap>
#include <optional>

namespace emissor::bench {

// PGHOST/PGPORT/PGUSER from the tests' server file, or nothing.
inline std::optional<ParametrosBanco> servidorPg() {
    QFile f(qEnvironmentVariable("EMISSOR_PG_ENV"));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QMap<QString, QString> v;
    for (const QByteArray& linha : f.readAll().split('\n')) {
        const int igual = linha.indexOf('=');
        if (igual > 0)
            v[QString::fromUtf8(linha.left(igual)).remove(QStringLiteral("export ")).trimmed()] =
                QString::fromUtf8(linha.mid(igual + 1)).trimmed().remove(QLatin1Char('\''));
    }
    ParametrosBanco p;
    p.motor = Motor::PostgreSql;
    p.servidor =
        v.value(QStringLiteral("PGHOST")) + QLatin1Char(',') + v.value(QStringLiteral("PGPORT"));
    p.login = v.value(QStringLiteral("PGUSER"), QStringLiteral("postgres"));
    p.banco = QStringLiteral("postgres");
    return p;
}

// `banco` connected to a new, empty database `nome` (dropped first when there); false when the
// server is not running.
inline bool conectaBancoNovoPg(BancoDados& banco, const QString& nome) {
    auto p = servidorPg();
    if (!p) return false;
    {
        BancoDados admin(nome + QStringLiteral("_admin"));
        if (!admin.conecta(*p)) return false;
        admin.executa(QStringLiteral("drop database if exists ") + nome);
        admin.executa(QStringLiteral("create database ") + nome);
    }
    p->banco = nome;
    return bool(banco.conecta(*p));
}

}  // namespace emissor::bench
