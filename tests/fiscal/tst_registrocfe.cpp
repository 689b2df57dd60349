// The CF-e register on both engines: the accepted CF-e's row and its order written together or
// not at all, the cancellation likewise, and the key's index added to an older store.
#include "fiscal/RegistroCFe.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"

#include <QSqlQuery>
#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

const QDateTime kAgora(QDate(2026, 3, 10), QTime(14, 0, 0));
const QString kChave = QStringLiteral("35260308723218000186599000000100000011234567");

// An order and the TabCFe row the road inserts before sending.
void preparaPedido(BancoDados& b) {
    b.executa(QStringLiteral("insert into tabest3a(Controle, Venda) values(1, 1)"));
    RegistroCFe(b).ReservaEnvio(
        {1, QStringLiteral("<CFe/>"), 77, QStringLiteral("RECIBO"), kAgora});
}

CFeAceito aceito() {
    return {1,      -1, QStringLiteral("RECIBO"), 123, QByteArray("<CFe>assinado</CFe>"), kChave,
            kAgora, 77};
}

// The next update of tabest3a fails inside the transaction, as a dropped connection or a full
// disk would make it.
void falhaNaAtualizacaoDoPedido(BancoDados& b) {
    if (b.dialeto().motor() == Motor::Sqlite) {
        b.executa(
            QStringLiteral("create trigger falha before update on tabest3a begin "
                           "select raise(abort, 'falha simulada'); end"));
        return;
    }
    b.executa(
        QStringLiteral("create function falha() returns trigger as $$ begin "
                       "raise exception 'falha simulada'; end $$ language plpgsql"));
    b.executa(QStringLiteral(
        "create trigger falha before update on tabest3a for each row execute function falha()"));
}

// "numero|Emitido set|Sessao" of the row and "Nota|TipoDoc" of the order.
QString estado(BancoDados& b) {
    QSqlQuery c = b.executa(
        QStringLiteral("select numero, Emitido, Sessao, Cancelado from TabCFe where LkEst3a=1"));
    QSqlQuery p =
        b.executa(QStringLiteral("select Nota, TipoDoc, Cancelada from tabest3a where Controle=1"));
    if (!c.next() || !p.next()) return QStringLiteral("sem linhas");
    return QStringList{c.value(0).isNull() ? QString() : c.value(0).toString(),
                       c.value(1).isNull() ? QStringLiteral("-") : QStringLiteral("emitido"),
                       c.value(2).toString(),
                       c.value(3).isNull() ? QStringLiteral("-") : QStringLiteral("cancelado"),
                       p.value(0).isNull() ? QString() : p.value(0).toString(),
                       p.value(1).toString().trimmed(),
                       p.value(2).isNull() ? QStringLiteral("-") : p.value(2).toString()}
        .join(QLatin1Char('|'));
}

bool temIndice(BancoDados& b, const QString& nome) {
    const QString sql =
        b.dialeto().motor() == Motor::Sqlite
            ? QStringLiteral("select name from sqlite_master where type='index' and name=:pNome")
            : QStringLiteral("select indexname from pg_indexes where indexname=:pNome");
    QSqlQuery q = b.executa(sql, {{QStringLiteral("pNome"), nome}});
    return q.next();
}

EnvioCFe envio(int sessao, const QString& marca) {
    return {1, QStringLiteral("<CFe/>"), sessao, marca, kAgora};
}

QString situacao(const ReservaCFe& r) {
    switch (r.situacao) {
        case ReservaCFe::Situacao::Reservada:
            return QStringLiteral("reservada");
        case ReservaCFe::Situacao::Emitida:
            return QStringLiteral("emitida");
        case ReservaCFe::Situacao::Pendente:
            break;
    }
    return QStringLiteral("pendente %1 %2").arg(r.sessao).arg(r.marca);
}

}  // namespace

class TesteRegistroCFe : public QObject {
    Q_OBJECT
private slots:
    void aceitoGravaOsDois_data() { adicionaMotores(); }
    void aceitoGravaOsDois();
    void aceitoNadaQuandoOPedidoFalha_data() { adicionaMotores(); }
    void aceitoNadaQuandoOPedidoFalha();
    void canceladoNadaQuandoOPedidoFalha_data() { adicionaMotores(); }
    void canceladoNadaQuandoOPedidoFalha();
    void indiceDaChaveNaLojaAntiga_data() { adicionaMotores(); }
    void indiceDaChaveNaLojaAntiga();
    void reservaDoEnvio_data() { adicionaMotores(); }
    void reservaDoEnvio();
};

void TesteRegistroCFe::aceitoGravaOsDois() {
    QFETCH(Motor, motor);
    LogTeste log;
    auto banco = novaLoja(motor, log.pasta());
    preparaPedido(*banco);
    RegistroCFe registro(*banco);
    registro.GravaAceito(aceito());
    QCOMPARE(estado(*banco), QStringLiteral("123|emitido|77|-|123|CE|-"));
    QVERIFY(registro.XMLGravadoConfere(kChave, aceito().xml));
    const std::optional<CFeEmitido> cfe = registro.EmitidoDoPedido(1);
    QVERIFY(cfe);
    QCOMPARE(cfe->chave, kChave);
    QCOMPARE(cfe->emitido, kAgora);
}

// A failure of the order's update leaves the row as it was before sending: both or neither.
void TesteRegistroCFe::aceitoNadaQuandoOPedidoFalha() {
    QFETCH(Motor, motor);
    LogTeste log;
    auto banco = novaLoja(motor, log.pasta());
    preparaPedido(*banco);
    const QString antes = estado(*banco);
    falhaNaAtualizacaoDoPedido(*banco);
    QVERIFY_THROWS_EXCEPTION(ErroBanco, RegistroCFe(*banco).GravaAceito(aceito()));
    QCOMPARE(estado(*banco), antes);
    QVERIFY(!RegistroCFe(*banco).EmitidoDoPedido(1));
}

void TesteRegistroCFe::canceladoNadaQuandoOPedidoFalha() {
    QFETCH(Motor, motor);
    LogTeste log;
    auto banco = novaLoja(motor, log.pasta());
    preparaPedido(*banco);
    RegistroCFe registro(*banco);
    registro.GravaAceito(aceito());
    const QList<QSqlRecord> emitidos = registro.EmitidosNaoCancelados();
    QCOMPARE(emitidos.size(), 1);
    const QString antes = estado(*banco);
    falhaNaAtualizacaoDoPedido(*banco);
    QVERIFY_THROWS_EXCEPTION(ErroBanco,
                             registro.MarcaCancelado(emitidos.first(), kAgora.addSecs(60)));
    QCOMPARE(estado(*banco), antes);
    QCOMPARE(registro.EmitidosNaoCancelados().size(), 1);
}

// A store made before the index existed gets it at start-up, and a second time is harmless.
void TesteRegistroCFe::indiceDaChaveNaLojaAntiga() {
    QFETCH(Motor, motor);
    LogTeste log;
    auto banco = novaLoja(motor, log.pasta());
    for (const QString& nome :
         {QStringLiteral("ix_tabcfe_chave"), QStringLiteral("ux_tabcfe_pedido_vivo")}) {
        QVERIFY2(temIndice(*banco, nome), qPrintable(nome));  // a new store has it
        banco->executa(QStringLiteral("drop index ") + nome);
        QVERIFY(!temIndice(*banco, nome));
    }
    VerificaIndicesCFe(*banco);
    VerificaIndicesCFe(*banco);
    QVERIFY(temIndice(*banco, QStringLiteral("ix_tabcfe_chave")));
    QVERIFY(temIndice(*banco, QStringLiteral("ux_tabcfe_pedido_vivo")));
    QVERIFY(!log.mensagens()
                 .join(QLatin1Char('\n'))
                 .contains(QStringLiteral("Não foi possível criar os índices")));
    // A second live row of an order is refused by the engine itself.
    banco->executa(QStringLiteral("insert into tabest3a(Controle, Venda) values(1, 1)"));
    banco->executa(QStringLiteral("insert into TabCFe(LkEst3a, Cancelado) values(1, null)"));
    QVERIFY_THROWS_EXCEPTION(
        ErroBanco,
        banco->executa(QStringLiteral("insert into TabCFe(LkEst3a, Cancelado) values(1, null)")));
}

// The claim before sending: a free order is reserved with the session and the mark, a row a
// refusal freed is reused, a sending without an answer is reported with its session and mark,
// and an emitted order is never reserved again.
void TesteRegistroCFe::reservaDoEnvio() {
    QFETCH(Motor, motor);
    LogTeste log;
    auto banco = novaLoja(motor, log.pasta());
    banco->executa(QStringLiteral("insert into tabest3a(Controle, Venda) values(1, 1)"));
    RegistroCFe registro(*banco);
    const ReservaCFe primeira = registro.ReservaEnvio(envio(11, QStringLiteral("MARCA1")));
    QCOMPARE(situacao(primeira), QStringLiteral("reservada"));
    QCOMPARE(situacao(registro.ReservaEnvio(envio(12, QStringLiteral("MARCA2")))),
             QStringLiteral("pendente 11 MARCA1"));
    registro.LiberaSessao(primeira.controle);
    const ReservaCFe segunda = registro.ReservaEnvio(envio(13, QStringLiteral("MARCA3")));
    QCOMPARE(situacao(segunda), QStringLiteral("reservada"));
    QCOMPARE(segunda.controle, primeira.controle);
    QCOMPARE(estado(*banco), QStringLiteral("|-|13|-|||-"));
    CFeAceito a = aceito();
    a.existente = segunda.controle;
    a.recibo.clear();
    registro.GravaAceito(a);
    QCOMPARE(situacao(registro.ReservaEnvio(envio(14, QStringLiteral("MARCA4")))),
             QStringLiteral("emitida"));
    QCOMPARE(estado(*banco), QStringLiteral("123|emitido|77|-|123|CE|-"));
    QVERIFY(MarcaDesteCaixa(NovaMarcaDeEnvio()));
    QVERIFY(!MarcaDesteCaixa(QStringLiteral("MARCA1")));
}

QTEST_GUILESS_MAIN(TesteRegistroCFe)
#include "tst_registrocfe.moc"
