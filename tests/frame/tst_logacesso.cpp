// The access-log record in TABLOG on each engine.
#include "frame/ContextoAplicacao.h"
#include "frame/LogAcesso.h"
#include "frame/Relogio.h"
#include "frame/Utilitarios.h"
#include "platform/ServicosPlataforma.h"
#include "support/AndamentoTeste.h"
#include "support/InteracaoRoteiro.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

// A fixed instant for the test clock, set in 2001 so that relogio can tell it from a live server
// time.
const QDateTime kInicio(QDate(2001, 3, 10), QTime(14, 25, 36));

// A store installed as the process's connection, a logged user, a fixed clock and the
// status panel recorded.
class LojaAcesso {
public:
    // Order matters: context reset, then the store (TABLOG with or without IP), installed as the
    // process's connection before the user (controle 7, nivel 2), the local clock and the panel
    // are set up.
    LojaAcesso(Motor motor, const QString& pasta, bool comColunaIP = true) {
        reiniciaContexto();
        banco = novaLoja(motor, pasta, comColunaIP);
        instalaBanco(banco.get());
        sessao().usuario.controle = 7;
        sessao().usuario.nivel = 2;
        ambiente().relogioServidor = false;
        // The lambda reads momento through this, so tests move the clock just by assigning
        // loja.momento; the destructor clears it before the object dies.
        defineRelogio([this] { return momento; });
        instalaAndamento(&painel);
    }
    // Every global the constructor pointed at this object is cleared, and so is the action
    // destination, before the final context reset, so no later test sees a dangling store or
    // clock.
    ~LojaAcesso() {
        instalaAndamento(nullptr);
        defineDestinoAcaoAcesso({});
        defineRelogio({});
        instalaBanco(nullptr);
        reiniciaContexto();
    }
    // The one TABLOG row's columns by name.
    QVariantMap linha() const {
        // Returns an empty map when TABLOG has no row; names are lower-cased so lookups like
        // "acoes" match whatever case the engine reports.
        QSqlQuery q = banco->executa(QStringLiteral("select * from TABLOG"));
        QVariantMap v;
        if (!q.next()) return v;
        for (int i = 0; i < q.record().count(); ++i)
            v.insert(q.record().fieldName(i).toLower(), q.value(i));
        // A second row is flagged under "mais de uma" instead of being read, so callers can assert
        // that only one record was ever opened.
        if (q.next()) v.insert(QStringLiteral("mais de uma"), true);
        return v;
    }
    // Builds an action line as the access log writes it, e.g. at kInicio "10/03/2001 14:25:36 -
    // Efetuar venda".
    QString linhaAcao(const QString& texto) const {
        return momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss - ")) + texto;
    }

    std::unique_ptr<BancoDados> banco;
    QDateTime momento = kInicio;
    AndamentoGravado painel;
};

}  // namespace

class TesteLogAcesso : public QObject {
    Q_OBJECT
private slots:
    void semTabela_data() { adicionaMotores(); }
    void semTabela();
    void colunaIP_data();
    void colunaIP();
    void registroDaExecucao_data() { adicionaMotores(); }
    void registroDaExecucao();
    void relogio_data();
    void relogio();
    void acaoAbreRegistro_data() { adicionaMotores(); }
    void acaoAbreRegistro();
    void gravaLogComAcao_data() { adicionaMotores(); }
    void gravaLogComAcao();
    void falhaAoInicializar_data() { adicionaMotores(); }
    void falhaAoInicializar();
    void falhaAoSalvar_data() { adicionaMotores(); }
    void falhaAoSalvar();
};

// Without the table the run goes on with no record and nothing shown.
void TesteLogAcesso::semTabela() {
    QFETCH(Motor, motor);
    LogTeste log;
    RoteiroInstalado roteiro;
    LojaAcesso loja(motor, log.pasta());
    // With TABLOG gone, opening the record cannot insert, and the assertions below show that this
    // is absorbed without an error.
    loja.banco->executa(QStringLiteral("drop table TABLOG"));

    RegistraLogAcesso(QStringLiteral("Iniciando módulo CF-e 1.0"));
    AdicionaAcaoLog(QStringLiteral("Efetuar venda"));
    AdicionaAcaoLog(QStringLiteral("Finalizando"), false, true);

    // Controle 0 shows that no record was opened, yet all three actions are still kept in memory.
    QCOMPARE(sessao().logAcesso.controle, 0);
    QCOMPARE(sessao().logAcesso.acoes.size(), 3);
    // The panel shows "Registrando log de acesso..." and is then cleared with an empty string.
    QCOMPARE(loja.painel.passageiros,
             (QStringList{QStringLiteral("Registrando log de acesso..."), QString()}));
    QVERIFY(log.mensagens().filter(QStringLiteral("ERRO")).isEmpty());
    QVERIFY(roteiro->verificaSemPendencias());
}

// Crosses each engine with a TABLOG that starts with and without the IP column.
void TesteLogAcesso::colunaIP_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<bool>("comColunaIP");
    for (Motor m : motoresDeTeste()) {
        QTest::addRow("%s sem IP", nomeMotor(m)) << m << false;
        QTest::addRow("%s com IP", nomeMotor(m)) << m << true;
    }
}

// An older TABLOG gets the IP column at the first run, before the insert that needs it; the
// row holds the address the server sees (PostgreSQL over TCP has one, SQLite none).
void TesteLogAcesso::colunaIP() {
    QFETCH(Motor, motor);
    QFETCH(bool, comColunaIP);
    LogTeste log;
    RoteiroInstalado roteiro;
    LojaAcesso loja(motor, log.pasta(), comColunaIP);
    // Confirms the starting layout before any run touches the table.
    QCOMPARE(loja.banco->colunaExiste(QStringLiteral("TABLOG"), QStringLiteral("IP")), comColunaIP);

    RegistraLogAcesso(QStringLiteral("Iniciando módulo CF-e 1.0"));
    RegistraLogAcesso(QStringLiteral("Segunda execução"));

    QVERIFY(loja.banco->colunaExiste(QStringLiteral("TABLOG"), QStringLiteral("IP")));
    const QString verificando =
        QStringLiteral("Verificando se o campo \"IP\" existe na tabela \"TABLOG\"");
    // The column check is logged once when it adds IP and never when IP already existed, even
    // across two runs.
    QCOMPARE(log.mensagens().count(verificando), comColunaIP ? 0 : 1);
    const QString endereco = loja.banco->enderecoCliente();
    const bool temEndereco = SomenteNumeros(endereco).size() >= 4;
    QCOMPARE(temEndereco, motor == Motor::PostgreSql);
    QSqlQuery q = loja.banco->executa(QStringLiteral("select IP from TABLOG order by Controle"));
    // Both runs' rows hold either NULL or the same server-seen address, ordered by Controle.
    for (int i = 0; i < 2; ++i) {
        QVERIFY(q.next());
        QCOMPARE(q.value(0).isNull(), !temEndereco);
        if (temEndereco) QCOMPARE(q.value(0).toString(), endereco);
    }
    QVERIFY(roteiro->verificaSemPendencias());
}

// Opened with the first action, grown in memory, written back with Fim at the end.
void TesteLogAcesso::registroDaExecucao() {
    QFETCH(Motor, motor);
    LogTeste log;
    RoteiroInstalado roteiro;
    LojaAcesso loja(motor, log.pasta());
    // Dates are read back through the engine's dialect, so one comparison works on every engine.
    const Dialeto& d = loja.banco->dialeto();

    // The second argument sets Estacao; without it (acaoAbreRegistro) the system user name is
    // stored.
    RegistraLogAcesso(QStringLiteral("Iniciando módulo CF-e 1.0.0.1"), QStringLiteral("CAIXA01"));
    const QString primeira = loja.linhaAcao(QStringLiteral("Iniciando módulo CF-e 1.0.0.1"));
    QVariantMap r = loja.linha();
    QVERIFY(sessao().logAcesso.controle > 0);
    QCOMPARE(r.value("controle").toLongLong(), sessao().logAcesso.controle);
    QCOMPARE(r.value("lkuser").toInt(), 7);
    QCOMPARE(r.value("nivel").toInt(), 2);
    QCOMPARE(r.value("estacao").toString(), QStringLiteral("CAIXA01"));
    QCOMPARE(r.value("acoes").toString(), primeira);
    // Data keeps only the day, at midnight, while Inicio keeps the full time.
    QCOMPARE(d.leDataHora(r.value("data")), QDateTime(kInicio.date(), QTime(0, 0)));
    QCOMPARE(d.leDataHora(r.value("inicio")), kInicio);
    QVERIFY(r.value("fim").isNull());
    QVERIFY(!r.contains("mais de uma"));

    loja.momento = kInicio.addSecs(90);
    // Surrounding spaces are trimmed from the text, and without the second flag the action never
    // reaches the log file (count 0 below).
    AdicionaAcaoLog(QStringLiteral("  Efetuar venda  "));
    const QString segunda = loja.linhaAcao(QStringLiteral("Efetuar venda"));
    AdicionaAcaoLog(QStringLiteral("Emitir CF-e do pedido 5"), true);
    const QString terceira = loja.linhaAcao(QStringLiteral("Emitir CF-e do pedido 5"));
    QCOMPARE(loja.linha().value("acoes").toString(), primeira);  // nothing saved yet
    QVERIFY(!sessao().logAcesso.salvo);
    QCOMPARE(log.mensagens().count(QStringLiteral("Emitir CF-e do pedido 5")), 1);
    QCOMPARE(log.mensagens().count(QStringLiteral("Efetuar venda")), 0);

    loja.momento = kInicio.addSecs(3600);
    // The third flag ends the run: Fim takes the current clock, and every action is joined with
    // CRLF into Acoes in one write.
    AdicionaAcaoLog(QStringLiteral("Finalizando"), false, true);
    r = loja.linha();
    QCOMPARE(d.leDataHora(r.value("fim")), loja.momento);
    QCOMPARE(
        r.value("acoes").toString(),
        QStringList({primeira, segunda, terceira, loja.linhaAcao(QStringLiteral("Finalizando"))})
            .join(QStringLiteral("\r\n")));
    QVERIFY(sessao().logAcesso.salvo);

    // Saved: a second finalisation writes nothing.
    loja.banco->executa(QStringLiteral("update TABLOG set Acoes='x'"));
    // Because salvo is already set, this call leaves the manually changed Acoes untouched.
    FinalizaLogAcesso();
    QCOMPARE(loja.linha().value("acoes").toString(), QStringLiteral("x"));
    QVERIFY(roteiro->verificaSemPendencias());
}

void TesteLogAcesso::relogio_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<bool>("servidor");
    for (Motor m : motoresDeTeste()) {
        QTest::addRow("%s relógio do servidor", nomeMotor(m)) << m << true;
        QTest::addRow("%s relógio do computador", nomeMotor(m)) << m << false;
    }
}

// With the server's clock the start comes from the database, else from this computer's
// (here the test's clock, set years back so the two cannot be confused).
void TesteLogAcesso::relogio() {
    QFETCH(Motor, motor);
    QFETCH(bool, servidor);
    LogTeste log;
    RoteiroInstalado roteiro;
    LojaAcesso loja(motor, log.pasta());
    // Switched after LojaAcesso's constructor chose the local clock, and before the record is
    // opened.
    ambiente().relogioServidor = servidor;

    RegistraLogAcesso(QStringLiteral("Iniciando"));

    const QVariantMap r = loja.linha();
    const QDateTime inicio = loja.banco->dialeto().leDataHora(r.value("inicio"));
    const QDateTime data = loja.banco->dialeto().leDataHora(r.value("data"));
    QVERIFY(inicio.isValid());
    if (servidor) {
        // The database's own current time, read back for comparison.
        const QDateTime doServidor = loja.banco->agoraServidor();
        // Any time zone the test server may use is within a day of the server's own clock.
        QVERIFY2(qAbs(inicio.secsTo(doServidor)) < 26 * 3600,
                 qPrintable(inicio.toString(Qt::ISODate)));
        QCOMPARE(data.date(), inicio.date());
        // A start from the server is current, so its year is later than 2001 and cannot have come
        // from the test clock.
        QVERIFY(inicio.date().year() > kInicio.date().year());
    } else {
        QCOMPARE(inicio, kInicio);
        QCOMPARE(data, QDateTime(kInicio.date(), QTime(0, 0)));
    }
    QVERIFY(roteiro->verificaSemPendencias());
}

// An action with no record open opens one that starts with it (once, not twice).
void TesteLogAcesso::acaoAbreRegistro() {
    QFETCH(Motor, motor);
    LogTeste log;
    RoteiroInstalado roteiro;
    LojaAcesso loja(motor, log.pasta());

    // The action itself opens the record, and with the flag it is also written once to the log
    // file.
    AdicionaAcaoLog(QStringLiteral("Configurações"), true);

    QVERIFY(sessao().logAcesso.controle > 0);
    const QVariantMap r = loja.linha();
    QCOMPARE(r.value("acoes").toString(), loja.linhaAcao(QStringLiteral("Configurações")));
    // No station was given, so the record takes the operating system user name.
    QCOMPARE(r.value("estacao").toString(), NomeUsuarioSistema());
    QCOMPARE(log.mensagens().count(QStringLiteral("Configurações")), 1);
    QVERIFY(roteiro->verificaSemPendencias());
}

// GravaLog(texto, true) adds an action without saving; without the flag it does not.
void TesteLogAcesso::gravaLogComAcao() {
    QFETCH(Motor, motor);
    LogTeste log;
    RoteiroInstalado roteiro;
    LojaAcesso loja(motor, log.pasta());
    RegistraLogAcesso(QStringLiteral("Iniciando"));
    const QString gravado = loja.linha().value("acoes").toString();

    loja.momento = kInicio.addSecs(5);
    // With the flag the text becomes an action in memory and a log line; the second call only goes
    // to the log file.
    GravaLog(QStringLiteral("CF-e 123 cancelado"), true);
    GravaLog(QStringLiteral("Só no registro de eventos"));

    // The memory list starts with the opening line already saved, so only the flagged text was
    // added.
    QCOMPARE(sessao().logAcesso.acoes,
             (QStringList{gravado, loja.linhaAcao(QStringLiteral("CF-e 123 cancelado"))}));
    QVERIFY(!sessao().logAcesso.salvo);
    QCOMPARE(loja.linha().value("acoes").toString(), gravado);
    QCOMPARE(log.mensagens().count(QStringLiteral("CF-e 123 cancelado")), 1);
    QVERIFY(roteiro->verificaSemPendencias());
}

// A TABLOG the insert cannot use: one "ERRO" box, and the run has no access log after it.
void TesteLogAcesso::falhaAoInicializar() {
    QFETCH(Motor, motor);
    LogTeste log;
    RoteiroInstalado roteiro;
    LojaAcesso loja(motor, log.pasta());
    loja.banco->executa(QStringLiteral("drop table TABLOG"));
    // A TABLOG with only Controle and Data makes the opening insert fail.
    loja.banco->executa(
        QStringLiteral("create table TABLOG (Controle integer primary key, Data varchar(20))"));
    // Exactly one OK is queued: a second box here would leave the script short.
    roteiro->espera(mrOk);

    RegistraLogAcesso(QStringLiteral("Iniciando"));
    // After the failed start, later actions and the end open no record and raise no further box.
    AdicionaAcaoLog(QStringLiteral("Efetuar venda"));
    AdicionaAcaoLog(QStringLiteral("Finalizando"), false, true);

    QCOMPARE(roteiro->caixas().size(), 1);
    QCOMPARE(roteiro->caixas().at(0).titulo, QStringLiteral("ERRO"));
    QVERIFY(roteiro->caixas().at(0).texto.startsWith(QStringLiteral("ERRO ao inicializar LOG: ")));
    QCOMPARE(sessao().logAcesso.controle, 0);
    QVERIFY(roteiro->verificaSemPendencias());
}

// A record that cannot be written back says so once and counts as saved.
void TesteLogAcesso::falhaAoSalvar() {
    QFETCH(Motor, motor);
    LogTeste log;
    RoteiroInstalado roteiro;
    LojaAcesso loja(motor, log.pasta());
    RegistraLogAcesso(QStringLiteral("Iniciando"));
    // Dropped after the record is open, so only the write-back at the end fails.
    loja.banco->executa(QStringLiteral("drop table TABLOG"));
    roteiro->espera(mrOk);

    AdicionaAcaoLog(QStringLiteral("Finalizando"), false, true);
    // The repeated finalisation shows no second box, because the failure already marked the record
    // as saved.
    FinalizaLogAcesso();

    QCOMPARE(roteiro->caixas().size(), 1);
    QCOMPARE(roteiro->caixas().at(0).titulo, QStringLiteral("ERRO"));
    QVERIFY(roteiro->caixas().at(0).texto.startsWith(QStringLiteral("ERRO ao salvar log: ")));
    QVERIFY(sessao().logAcesso.salvo);
    QVERIFY(roteiro->verificaSemPendencias());
}

QTEST_GUILESS_MAIN(TesteLogAcesso)
#include "tst_logacesso.moc"
