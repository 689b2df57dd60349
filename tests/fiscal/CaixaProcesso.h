#pragma once
// Checkouts run as real processes of the program in external-call mode: a data root per
// checkout, orders copied from the demo's order 1, the SAT simulator's counter and the log.
#include "ArquivosDemo.h"
#include "frame/BancoDados.h"
#include "frame/ConfigConexao.h"
#include "platform/ArquivoIni.h"
#include "support/BancoTeste.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace emissor::teste {

inline int valor(BancoDados& b, const QString& sql, const QVariantMap& p = {}) {
    QSqlQuery q = b.executa(sql, p);
    return q.next() ? q.value(0).toInt() : -1;
}

// The order 1 of the demo store copied (header, items, payments) as a new order awaiting
// emission.
inline int copiaPedido(BancoDados& b, int modelo) {
    const auto copia = [&](const QString& tabela, const QString& chave, qint64 para) {
        const QSqlRecord r = b.db().record(tabela);
        QStringList colunas;
        for (int i = 0; i < r.count(); ++i)
            if (r.fieldName(i).compare(QLatin1String("controle"), Qt::CaseInsensitive) != 0)
                colunas << r.fieldName(i);
        QStringList origem = colunas;
        // Engines differ in the case of the names they report.
        const qsizetype ligacao = colunas.indexOf(QRegularExpression(
            QRegularExpression::escape(chave), QRegularExpression::CaseInsensitiveOption));
        if (ligacao >= 0) origem.replace(ligacao, QString::number(para));
        return QStringLiteral("insert into %1(%2) select %3 from %1 where %4=%5")
            .arg(tabela, colunas.join(QLatin1Char(',')), origem.join(QLatin1Char(',')),
                 chave.isEmpty() ? QStringLiteral("controle") : chave)
            .arg(modelo);
    };
    const qint64 id = b.insereComIdentidade(copia(QStringLiteral("tabest3a"), {}, 0));
    b.executa(QStringLiteral("update tabest3a set pedido=%1 where controle=%1").arg(id));
    for (const char* t : {"tabest3b", "tabest3r"})
        b.executa(copia(QString::fromLatin1(t), QStringLiteral("lkest3a"), id));
    return int(id);
}

// A checkout: the demo files with the connection to the test's PostgreSQL store.
inline void preparaCaixa(const QString& raiz, const ParametrosBanco& pg) {
    QVERIFY(QDir().mkpath(raiz));
    escreveArquivosDemoTeste(raiz, Motor::Sqlite);
    ArquivoIni veldar(raiz + QStringLiteral("/veldar.ini"));
    veldar.WriteString(kSecaoConexao, QStringLiteral("Motor"), QStringLiteral("PostgreSQL"));
    veldar.WriteString(kSecaoConexao, QStringLiteral("Servidor"), pg.servidor);
    veldar.WriteString(kSecaoConexao, QStringLiteral("Banco"), pg.banco);
    veldar.WriteString(kSecaoConexao, QStringLiteral("Login"), pg.login);
    veldar.WriteString(kSecaoConexao, QStringLiteral("Password"), pg.senha);
    ArquivoIni(raiz + QStringLiteral("/VIz.uvu/CFe.Preferencias.ini"))
        .WriteInteger(QStringLiteral("Extrato"), QStringLiteral("Metodo"), 1);  // no PDF
}

inline int proximoNCFe(const QString& pastaSat) {
    QFile f(QDir(pastaSat).filePath(QStringLiteral("estado.ini")));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const auto m = QRegularExpression(QStringLiteral(R"(proximoNCFe\s*=\s*(\d+))"))
                       .match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

inline QString leLog(const QString& raiz) {
    QFile f(raiz + QStringLiteral("/VIz.uvu/CFe.log"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

// The program in external-call mode for one order, as the back-office software starts it.
inline void iniciaEmissor(QProcess& p, const QString& raiz, int pedido, int usuario) {
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    amb.insert(QStringLiteral("VELDAR_DADOS"), raiz);
    amb.insert(QStringLiteral("EMISSOR_AUTOMATICO"), QStringLiteral("1"));
    amb.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(amb);
    p.start(QStringLiteral(EMISSOR_PROGRAMA),
            {QString::number(pedido), QString::number(usuario), QStringLiteral("3")});
}

}  // namespace emissor::teste
