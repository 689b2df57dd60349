// Cancelling the last CF-e against the SAT simulator: the 30-minute limit on whole minutes
// (also with the clock set back), the level rule, the newest CF-e being the one offered and a
// refusal of the SAT leaving the store untouched.
#include "EmissaoTeste.h"
#include "fiscal/CancelaCFe.h"
#include "fiscal/ConfiguraSAT.h"

#include <QRegularExpression>

using namespace emissor;
using namespace emissor::teste;

namespace {

// Every test emits at this instant and moves the clock relative to it, so texts can quote
// 10/03/2026 14:00:00.
const QDateTime kEmissao(QDate(2026, 3, 10), QTime(14, 0, 0));

// The program's clock and the simulator's one, always together.
QString numeroDoPedido(LojaComSAT& loja, int pedido) {
    // The CF-e number stored in TabCFe for the order, the one quoted in the confirmation and
    // refusal texts.
    return loja.registro(QStringLiteral("select numero from TabCFe where LkEst3a=%1").arg(pedido))
        .value(0)
        .toString();
}

// Cancelado of the CF-e and the order's cancellation and fiscal fields.
QString marcas(LojaComSAT& loja, int pedido) {
    // One word for the CF-e, then one mark per order column, x when set and - when null; e.g. a
    // sale that kept nota, tipodoc and datanota gives "emitido - x - x x".
    const QSqlRecord c =
        loja.registro(QStringLiteral("select Cancelado from TabCFe where LkEst3a=%1").arg(pedido));
    const QSqlRecord p = loja.registro(
        QStringLiteral(
            "select Cancelada, nota, serie, tipodoc, datanota from tabest3a where controle=%1")
            .arg(pedido));
    QStringList t{c.value(0).isNull() ? QStringLiteral("emitido") : QStringLiteral("cancelado")};
    for (int i = 0; i < p.count(); ++i)
        t << (p.value(i).isNull() ? QStringLiteral("-") : QStringLiteral("x"));
    return t.join(QLatin1Char(' '));
}

// An emitted sale: not cancelled, Cancelada and serie null, nota, tipodoc and datanota set.
const QString kMarcasEmitido = QStringLiteral("emitido - x - x x");
// After cancelling, Cancelado and Cancelada are set and the four fiscal columns are all null.
const QString kMarcasCancelado = QStringLiteral("cancelado x - - - -");

}  // namespace

// Slots filled by adicionaMotores run once per engine; prazoNoTempo builds its own engine rows,
// prazo opens no store, and the tests without a _data slot open SQLite.
class TesteCancelaCFe : public QObject {
    Q_OBJECT
private slots:
    void prazo_data();
    void prazo();
    void prazoNoTempo_data();
    void prazoNoTempo();
    void nivelUm_data() { adicionaMotores(); }
    void nivelUm();
    void ultimoDeDois_data() { adicionaMotores(); }
    void ultimoDeDois();
    void recusaDoSAT_data() { adicionaMotores(); }
    void recusaDoSAT();
    void falhaAposCancelamento_data() { adicionaMotores(); }
    void falhaAposCancelamento();
    void emitenteInvalidoNaoImpede();
    void semSATConfiguradoDizPorque();
    void aposCancelarRecebeOPedido_data();
    void aposCancelarRecebeOPedido();
};

// What follows a cancellation for its order (installed by the program: the void of the sale's
// card payment) runs once the SAT cancelled the CF-e, with that order; never when it stays valid.
void TesteCancelaCFe::aposCancelarRecebeOPedido_data() {
    QTest::addColumn<bool>("satConfigurado");
    QTest::newRow("cancelado") << true;
    QTest::newRow("sem SAT") << false;
}

void TesteCancelaCFe::aposCancelarRecebeOPedido() {
    QFETCH(bool, satConfigurado);
    auto loja = abreLoja(Motor::Sqlite);
    QVERIFY(loja);
    RelogioFixo relogio;
    emiteEm(*loja, 1, kEmissao);
    // Clearing the activation code is what makes the SAT count as not configured here.
    if (!satConfigurado) configuracoes().sat.codAtivacao.clear();
    fixaRelogio(kEmissao.addSecs(5 * 60));
    QList<qint64> pedidos;
    // The hook captures the local list by reference; it is reset before the checks so nothing can
    // write to the list after this test ends.
    defineAposCancelarCFe([&pedidos](BancoDados&, qint64 pedido) { pedidos << pedido; });
    RoteiroInstalado roteiro;
    RoteiroFiscalInstalado fiscal;
    // Both rows confirm, then acknowledge: the success box when configured, the error box
    // otherwise.
    roteiro->espera(mrSim);
    roteiro->espera(mrOk);
    // Only a real cancellation offers the extract.
    if (satConfigurado) fiscal->esperaExtrato(DestinoExtrato::Nenhum);
    // The return value follows whether the SAT cancelled; only then does the hook receive order 1.
    QCOMPARE(CancelarUltimoCFe(*loja->banco, andamentoNulo()), satConfigurado);
    defineAposCancelarCFe({});
    QCOMPARE(pedidos, satConfigurado ? QList<qint64>{1} : QList<qint64>{});
    QVERIFY(roteiro->verificaSemPendencias());
    QVERIFY(fiscal->verificaSemPendencias());
}

// An emitter telephone turned invalid after the sale blocks new emissions, not the legal right
// to cancel within 30 minutes.
void TesteCancelaCFe::emitenteInvalidoNaoImpede() {
    auto loja = abreLoja(Motor::Sqlite);
    QVERIFY(loja);
    RelogioFixo relogio;
    emiteEm(*loja, 1, kEmissao);
    // A one-digit telephone makes the emission settings invalid, which the next line proves before
    // cancelling.
    configuracoes().emitente.telefone = QStringLiteral("1");
    QVERIFY(!CalculaEmissaoConfigurada());
    fixaRelogio(kEmissao.addSecs(5 * 60));
    RoteiroInstalado roteiro;
    RoteiroFiscalInstalado fiscal;
    roteiro->espera(mrSim);
    roteiro->espera(mrOk);
    fiscal->esperaExtrato(DestinoExtrato::Nenhum);
    QVERIFY(CancelarUltimoCFe(*loja->banco, andamentoNulo()));
    QVERIFY(roteiro->verificaSemPendencias());
    QVERIFY(fiscal->verificaSemPendencias());
    QCOMPARE(marcas(*loja, 1), kMarcasCancelado);
}

// Without the SAT's own settings nothing is sent, and the operator learns why.
void TesteCancelaCFe::semSATConfiguradoDizPorque() {
    auto loja = abreLoja(Motor::Sqlite);
    QVERIFY(loja);
    RelogioFixo relogio;
    emiteEm(*loja, 1, kEmissao);
    configuracoes().sat.codAtivacao.clear();
    fixaRelogio(kEmissao.addSecs(5 * 60));
    RoteiroInstalado roteiro;
    // The confirmation comes before the configuration is checked, so the operator answers it and
    // then the error box.
    roteiro->espera(mrSim);
    roteiro->espera(mrOk);
    QVERIFY(!CancelarUltimoCFe(*loja->banco, andamentoNulo()));
    QVERIFY(roteiro->verificaSemPendencias());
    QVERIFY2(textos(*roteiro).last().startsWith(QStringLiteral("O SAT não está configurado")),
             qPrintable(textos(*roteiro).last()));
    QCOMPARE(roteiro->caixas().last().titulo, QStringLiteral("ERRO"));
    // The order keeps its emitted marks: nothing reached the database.
    QCOMPARE(marcas(*loja, 1), kMarcasEmitido);
}

void TesteCancelaCFe::prazo_data() {
    QTest::addColumn<int>("segundos");
    QTest::addColumn<bool>("dentro");
    // The limit counts whole minutes: 30 min 59 s still counts as 30 and is allowed, 31 min is
    // not.
    QTest::newRow("30 min 59 s") << 30 * 60 + 59 << true;
    QTest::newRow("31 min") << 31 * 60 << false;
    QTest::newRow("agora") << 0 << true;
    // A clock behind the emission by the same amounts gives the same answers, so the difference
    // counts in both directions.
    QTest::newRow("relógio atrasado 30 min 59 s") << -(30 * 60 + 59) << true;
    QTest::newRow("relógio atrasado 40 min") << -40 * 60 << false;
}

void TesteCancelaCFe::prazo() {
    QFETCH(int, segundos);
    QFETCH(bool, dentro);
    QCOMPARE(DentroDoPrazoCancelamento(kEmissao, kEmissao.addSecs(segundos)), dentro);
    // An invalid emission time is never within the limit.
    QVERIFY(!DentroDoPrazoCancelamento(QDateTime(), kEmissao));
}

void TesteCancelaCFe::prazoNoTempo_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<int>("segundos");
    QTest::addColumn<bool>("cancela");
    for (Motor m : motoresDeTeste()) {
        // Row names carry the engine, e.g. "postgresql 31 min".
        const char* nome = m == Motor::Sqlite ? "sqlite" : "postgresql";
        QTest::addRow("%s 30 min 59 s", nome) << m << 30 * 60 + 59 << true;
        QTest::addRow("%s 31 min", nome) << m << 31 * 60 << false;
        QTest::addRow("%s relógio atrasado 40 min", nome) << m << -40 * 60 << false;
    }
}

void TesteCancelaCFe::prazoNoTempo() {
    QFETCH(Motor, motor);
    QFETCH(int, segundos);
    QFETCH(bool, cancela);
    auto loja = abreLoja(motor);
    QVERIFY(loja);
    RelogioFixo relogio;
    emiteEm(*loja, 1, kEmissao);
    // Read before the clock moves, to be compared with the texts the cancellation shows.
    const QString numero = numeroDoPedido(*loja, 1);
    const QString chave = loja->registro(QStringLiteral("select Chave from TabCFe where LkEst3a=1"))
                              .value(0)
                              .toString();
    fixaRelogio(kEmissao.addSecs(segundos));
    RoteiroInstalado roteiro;
    RoteiroFiscalInstalado fiscal;  // the cancellation extract is offered, and declined
    // Within the limit the operator confirms, acknowledges success and declines the extract;
    // outside it only the refusal box appears.
    if (cancela) {
        roteiro->espera(mrSim);
        roteiro->espera(mrOk);
        fiscal->esperaExtrato(DestinoExtrato::Nenhum);
    } else {
        roteiro->espera(mrOk);
    }
    // The return value is not checked here; the texts and marks are.
    CancelarUltimoCFe(*loja->banco, andamentoNulo());
    QVERIFY(roteiro->verificaSemPendencias());
    QVERIFY(fiscal->verificaSemPendencias());
    const QStringList t = textos(*roteiro);
    if (cancela) {
        QCOMPARE(t.first(), QStringLiteral("O CF-e número ") + numero +
                                QStringLiteral(" enviado para o SAT em 10/03/2026 "
                                               "14:00:00 será cancelado. Confirma?"));
        // The confirmation's default button is Não.
        QCOMPARE(roteiro->caixas().first().botaoPadrao, int(mrNao));
        QCOMPARE(t.last(),
                 QStringLiteral("O CF-e ") + chave + QStringLiteral(" foi cancelado com sucesso"));
        QCOMPARE(marcas(*loja, 1), kMarcasCancelado);
    } else {
        // Outside the limit the refusal, with the CF-e number, is the only message.
        QCOMPARE(t, QStringList{QStringLiteral("O último CF-e (") + numero +
                                QStringLiteral(") foi enviado para o SAT a mais de 30 minutos, "
                                               "portanto não pode ser cancelado.")});
        QCOMPARE(marcas(*loja, 1), kMarcasEmitido);
    }
}

void TesteCancelaCFe::nivelUm() {
    QFETCH(Motor, motor);
    auto loja = abreLoja(motor);
    QVERIFY(loja);
    RelogioFixo relogio;
    emiteEm(*loja, 1, kEmissao);
    // Level 1 is set after the emission, so only the cancellation is refused.
    sessao().usuario.nivel = 1;
    RoteiroInstalado roteiro;
    roteiro->espera(mrOk);
    CancelarUltimoCFe(*loja->banco, andamentoNulo());
    QVERIFY(roteiro->verificaSemPendencias());
    QCOMPARE(roteiro->caixas().first().texto,
             QStringLiteral("Seu nível de acesso não permite cancelar CF-e."));
    QCOMPARE(roteiro->caixas().first().titulo, QStringLiteral("Acesso negado"));
    // The refusal comes before TabCFe is queried: the store's log holds no query of it.
    QVERIFY(!loja->log.mensagens()
                 .join(QLatin1Char('\n'))
                 .contains(QStringLiteral("Consultando TabCFe")));
    QCOMPARE(marcas(*loja, 1), kMarcasEmitido);
}

void TesteCancelaCFe::ultimoDeDois() {
    QFETCH(Motor, motor);
    auto loja = abreLoja(motor);
    QVERIFY(loja);
    RelogioFixo relogio;
    // Order 2 is emitted first, at 14:00, and order 1 five minutes later.
    emiteEm(*loja, 2, kEmissao);
    emiteEm(*loja, 1, kEmissao.addSecs(5 * 60));
    // The newer CF-e gets the lower Controle: the emission time decides, not the row order.
    loja->banco->executa(QStringLiteral("update TabCFe set Controle=Controle+100 where LkEst3a=2"));
    // At 14:10 both CF-e are within the limit; the one offered must be order 1's from 14:05.
    fixaRelogio(kEmissao.addSecs(10 * 60));
    RoteiroInstalado roteiro;
    RoteiroFiscalInstalado fiscal;
    roteiro->espera(mrSim);
    roteiro->espera(mrOk);
    fiscal->esperaExtrato(DestinoExtrato::Nenhum);
    CancelarUltimoCFe(*loja->banco, andamentoNulo());
    QVERIFY(roteiro->verificaSemPendencias());
    QVERIFY(fiscal->verificaSemPendencias());
    QVERIFY2(textos(*roteiro).first().startsWith(
                 QStringLiteral("O CF-e número ") + numeroDoPedido(*loja, 1) +
                 QStringLiteral(" enviado para o SAT em 10/03/2026 14:05:00")),
             qPrintable(textos(*roteiro).first()));
    QCOMPARE(marcas(*loja, 1), kMarcasCancelado);
    QCOMPARE(marcas(*loja, 2), kMarcasEmitido);
    // The cancelled one is never offered again: the other is, and it is too old now.
    fixaRelogio(kEmissao.addSecs(40 * 60));
    // At 14:40 order 1 is already cancelled, so order 2 is the candidate and, 40 minutes old, is
    // refused with a single OK.
    RoteiroInstalado segundo;
    segundo->espera(mrOk);
    CancelarUltimoCFe(*loja->banco, andamentoNulo());
    QVERIFY(textos(*segundo).first().startsWith(QStringLiteral("O último CF-e (") +
                                                numeroDoPedido(*loja, 2) + QLatin1Char(')')));
}

void TesteCancelaCFe::recusaDoSAT() {
    QFETCH(Motor, motor);
    auto loja = abreLoja(motor);
    QVERIFY(loja);
    RelogioFixo relogio;
    emiteEm(*loja, 1, kEmissao);
    // The simulator fails CancelarUltimaVenda once; no extract is expected since the SAT refuses.
    loja->defineFalhas("bloqueio=sefaz\nfuncoes=CancelarUltimaVenda\nvezes=1\n");
    fixaRelogio(kEmissao.addSecs(60));
    RoteiroInstalado roteiro;
    roteiro->espera(mrSim);
    roteiro->espera(mrOk);
    CancelarUltimoCFe(*loja->banco, andamentoNulo());
    QVERIFY(roteiro->verificaSemPendencias());
    // The code and the SAT's own explanation, in the box itself.
    QVERIFY2(QRegularExpression(QStringLiteral("^O CF-e não foi cancelado, retorno: \\d+ - \\S"))
                 .match(textos(*roteiro).last())
                 .hasMatch(),
             qPrintable(textos(*roteiro).last()));
    QCOMPARE(roteiro->caixas().last().titulo, QStringLiteral("ERRO"));
    // A refusal leaves both the CF-e and the order untouched.
    QCOMPARE(marcas(*loja, 1), kMarcasEmitido);
}

// The SAT accepts, the database refuses the second update: neither mark stays and the log
// keeps the key.
void TesteCancelaCFe::falhaAposCancelamento() {
    QFETCH(Motor, motor);
    auto loja = abreLoja(motor);
    QVERIFY(loja);
    RelogioFixo relogio;
    emiteEm(*loja, 1, kEmissao);
    // Read with every column before the rename, so CancelaCFe gets the key and the rest as an
    // emitted CF-e.
    const QSqlRecord cfe = loja->registro(QStringLiteral("select * from TabCFe where LkEst3a=1"));
    const QString chave = cfe.value(QStringLiteral("Chave")).toString();
    // With Cancelado renamed, marking the CF-e fails after the SAT has accepted; marcas selects
    // Cancelado and can no longer be used, so the order is read directly below.
    loja->banco->executa(
        QStringLiteral("alter table TabCFe rename column Cancelado to CanceladoEm"));
    fixaRelogio(kEmissao.addSecs(60));
    RoteiroInstalado roteiro;
    RoteiroFiscalInstalado fiscal;
    roteiro->espera(mrOk);                          // "Erro após o cancelamento: ..."
    roteiro->espera(mrOk);                          // the SAT did cancel it
    fiscal->esperaExtrato(DestinoExtrato::Nenhum);  // the customer's document all the same
    // Still true: the SAT did cancel the CF-e, whatever the database kept.
    QVERIFY(CancelaCFe(*loja->banco, cfe, andamentoNulo()));
    QVERIFY(roteiro->verificaSemPendencias());
    QVERIFY(fiscal->verificaSemPendencias());
    QVERIFY2(textos(*roteiro).first().startsWith(QStringLiteral("Erro após o cancelamento: ")),
             qPrintable(textos(*roteiro).first()));
    const QSqlRecord p = loja->registro(
        QStringLiteral("select Cancelada, nota, tipodoc from tabest3a where controle=1"));
    // The order stays as emitted: Cancelada null, nota and tipodoc kept.
    QVERIFY(p.value(0).isNull());
    QVERIFY(!p.value(1).isNull());
    QVERIFY(!p.value(2).isNull());
    const QString log = loja->log.mensagens().join(QLatin1Char('\n'));
    QVERIFY(log.contains(QStringLiteral("Erro no procedimento após cancelmento de CF-e: ")));
    // The log keeps the key of the CF-e cancelled in the SAT but not marked in the store.
    QVERIFY(log.contains(
        QStringLiteral("CF-e cancelado no SAT e não marcado no banco de dados: chave ") + chave));
}

QTEST_GUILESS_MAIN(TesteCancelaCFe)
#include "tst_cancelacfe.moc"
