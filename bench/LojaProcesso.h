#pragma once
// A demo store in a data root, emitted from by the real program (build/emissor) started as a
// child process in external-call mode, unattended and with no display, as the back-office
// software starts it: the program picks its own platform.
#include "ArquivosDemo.h"
#include "DadosDemo.h"
#include "EsquemaLoja.h"
#include "SatDemo.h"
#include "frame/BancoDados.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <algorithm>

namespace emissor::bench {

inline QString pastaDoPrograma() {
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

inline void criaLojaDemo(const QString& raiz, const QString& conexao) {
    BancoDados b(conexao);
    ParametrosBanco p = demo::ParametrosDemo(Motor::Sqlite, raiz);
    p.criarArquivo = true;
    const Resultado<void> conectado = b.conecta(p);
    if (!conectado) throw ErroBanco(conectado.erro());
    demo::CriaEsquema(b);
    demo::PopulaLojaDemo(b, demo::OpcoesDemo{});
    demo::EscreveArquivosDemo(raiz, Motor::Sqlite);
    demo::IsolaNoLoopback(raiz);  // a benchmark never reaches beyond this computer
    demo::ConfiguraSimuladorSAT(raiz, pastaDoPrograma() + QStringLiteral("/libsatsim.so"));
}

// A new sale of `itens` active products paid in cash, awaiting its CF-e.
inline qint64 novoPedido(BancoDados& b, int itens) {
    const Dialeto& d = b.dialeto();
    Transacao t(b);
    const qint64 pedido = b.insereComIdentidade(
        QStringLiteral(
            "insert into tabest3a(Data, Hora, Venda, LkReceb, LkUser) values(:d, :h, 1, 2, 1)"),
        {{QStringLiteral("d"), d.valorDataHora(QDateTime::currentDateTime())},
         {QStringLiteral("h"), d.valorDataHora(QDateTime::currentDateTime())}});
    QList<QVariant> produtos;
    {
        QSqlQuery q =
            b.executa(QStringLiteral("select controle from tabest1 where ((inativo is "
                                     "null) or (inativo=0)) and precovenda > 0 "
                                     "order by controle"));
        while (produtos.size() < itens && q.next()) produtos.append(q.value(0));
    }
    const QVariant valor = d.valorDinheiro(Dinheiro::deCentavos(250));
    for (const QVariant& produto : produtos)
        b.executa(
            QStringLiteral("insert into tabest3b(lkest3a, lkproduto, quantidade, total, totvenda) "
                           "values(:p, :i, 1, :v, :v)"),
            {{QStringLiteral("p"), pedido},
             {QStringLiteral("i"), produto},
             {QStringLiteral("v"), valor}});
    b.executa(
        QStringLiteral("insert into tabest3r(LkEst3a, LkEst7, Valor) values(:p, 2, :v)"),
        {{QStringLiteral("p"), pedido},
         {QStringLiteral("v"), d.valorDinheiro(Dinheiro::deCentavos(250 * produtos.size()))}});
    t.confirma();
    return pedido;
}

// Runs the program on the data root; answers its wall time in ns, or -1 when it failed.
inline qint64 rodaEmissor(const QString& raiz, const QStringList& argumentos, int codigoEsperado) {
    QProcess p;
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    amb.insert(QStringLiteral("VELDAR_DADOS"), raiz);
    amb.insert(QStringLiteral("EMISSOR_AUTOMATICO"), QStringLiteral("1"));
    for (const char* v : {"QT_QPA_PLATFORM", "QT_QPA_FONTDIR", "DISPLAY", "WAYLAND_DISPLAY"})
        amb.remove(QString::fromLatin1(v));
    amb.remove(QStringLiteral("SATSIM_DIR"));  // the simulator's state of this data root
    p.setProcessEnvironment(amb);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer relogio;
    relogio.start();
    p.start(pastaDoPrograma() + QStringLiteral("/emissor"), argumentos);
    if (!p.waitForFinished(120000)) return -1;
    const qint64 ns = relogio.nsecsElapsed();
    p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == codigoEsperado ? ns : -1;
}

// The device's own time of the last emission of the data root, in ms, from its event log
// ("Tempo no SAT: 12.3 ms"); -1 when none is there.
inline double msNoSAT(const QString& raiz) {
    QFile log(raiz + QStringLiteral("/VIz.uvu/CFe.log"));
    if (!log.open(QIODevice::ReadOnly)) return -1;
    log.seek(std::max<qint64>(0, log.size() - 64 * 1024));
    const QByteArray fim = log.readAll();
    const QByteArray marca = "Tempo no SAT: ";
    const qsizetype i = fim.lastIndexOf(marca);
    if (i < 0) return -1;
    const qsizetype j = fim.indexOf(" ms", i);
    bool ok = false;
    const double ms = fim.mid(i + marca.size(), j - i - marca.size()).toDouble(&ok);
    return ok ? ms : -1;
}

}  // namespace emissor::bench
