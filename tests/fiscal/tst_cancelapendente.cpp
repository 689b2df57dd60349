// A cancellation whose answer never reached the register is settled with the SAT, never sent
// again blindly: a spoilt answer read back at once, an unreadable SAT left pending and settled
// by the next attempt, the register failing after the SAT cancelled, a pending record the SAT
// never saw; and the second 30-minute check of CancelaCFe.
#include "EmissaoTeste.h"
#include "fiscal/CancelaCFe.h"
#include "fiscal/CancelamentoPendente.h"

using namespace emissor;
using namespace emissor::teste;

namespace {

const QDateTime kEmissao(QDate(2026, 3, 10), QTime(14, 0, 0));

// "cancelado|Cancelada" of order 1's row and order.
QString marcas(LojaComSAT& loja) {
    const QSqlRecord c =
        loja.registro(QStringLiteral("select Cancelado from TabCFe where LkEst3a=1"));
    const QSqlRecord p =
        loja.registro(QStringLiteral("select Cancelada from tabest3a where controle=1"));
    return QStringLiteral("%1|%2").arg(
        c.value(0).isNull() ? QStringLiteral("emitido") : QStringLiteral("cancelado"),
        p.value(0).isNull() ? QStringLiteral("-") : p.value(0).toString());
}

// Order 1 issued at kEmissao, the clocks a minute later, the button pressed and confirmed.
struct Cancelamento {
    std::unique_ptr<LojaComSAT> loja;
    RelogioFixo relogio;
    explicit Cancelamento(Motor motor) : loja(abreLoja(motor)) {
        if (!loja) return;
        emiteEm(*loja, 1, kEmissao);
        fixaRelogio(kEmissao.addSecs(60));
    }
    // The button with `caixas` boxes answered Ok after the confirmation; the cancellation's
    // extract, when offered, declined.
    bool cancela(int caixas, QStringList* vistas = nullptr, bool confirma = true) {
        RoteiroInstalado roteiro;
        if (confirma) roteiro->espera(mrSim);
        for (int i = 0; i < caixas; ++i) roteiro->espera(mrOk);
        roteiro->esperaOpcao(2);
        const bool r = CancelarUltimoCFe(*loja->banco, andamentoNulo());
        if (vistas) *vistas = textos(*roteiro);
        return r;
    }
};

}  // namespace

class TesteCancelaPendente : public QObject {
    Q_OBJECT
private slots:
    void respostaIlegivel_data() { adicionaMotores(); }
    void respostaIlegivel();
    void semConfirmacaoFicaPendente_data() { adicionaMotores(); }
    void semConfirmacaoFicaPendente();
    void falhaDoBancoResolvidaDepois_data() { adicionaMotores(); }
    void falhaDoBancoResolvidaDepois();
    void pendenteQueOSATNaoViu();
    void segundaVerificacaoDoPrazo();
};

void TesteCancelaPendente::respostaIlegivel() {
    QFETCH(Motor, motor);
    Cancelamento c(motor);
    QVERIFY(c.loja);
    c.loja->defineFalhas("resposta=truncada\nfuncoes=CancelarUltimaVenda\nvezes=1\n");
    QVERIFY(c.cancela(1));
    QCOMPARE(marcas(*c.loja), QStringLiteral("cancelado|1"));
    QVERIFY(!LeCancelamentoPendente());
}

// Nothing readable from the SAT: nothing marked, the session kept; the next press asks the SAT
// first and registers the cancellation it made, instead of meeting "already cancelled".
void TesteCancelaPendente::semConfirmacaoFicaPendente() {
    QFETCH(Motor, motor);
    Cancelamento c(motor);
    QVERIFY(c.loja);
    c.loja->defineFalhas(
        "resposta=embaralhada\nfuncoes=CancelarUltimaVenda,ConsultarNumeroSessao,"
        "ConsultarUltimaSessaoFiscal\nvezes=3\n");
    QStringList vistas;
    QVERIFY(!c.cancela(1, &vistas));
    QVERIFY2(vistas.last().contains(QStringLiteral("O SAT pode ter cancelado o CF-e")),
             qPrintable(vistas.last()));
    QCOMPARE(marcas(*c.loja), QStringLiteral("emitido|-"));
    QVERIFY(LeCancelamentoPendente());
    // Settled, then nothing is left to cancel.
    QVERIFY(!c.cancela(2, &vistas, false));
    QVERIFY2(vistas.first().contains(QStringLiteral("foi confirmado pelo SAT e registrado")),
             qPrintable(vistas.join(QLatin1Char('\n'))));
    QCOMPARE(vistas.last(),
             QStringLiteral("Não existe Cupom Fiscal Eletrônico (CF-e) para cancelamento."));
    QCOMPARE(marcas(*c.loja), QStringLiteral("cancelado|1"));
    QVERIFY(!LeCancelamentoPendente());
}

// The SAT cancelled and the register refused the marks: the next start settles it.
void TesteCancelaPendente::falhaDoBancoResolvidaDepois() {
    QFETCH(Motor, motor);
    Cancelamento c(motor);
    QVERIFY(c.loja);
    BancoDados& b = *c.loja->banco;
    const QSqlRecord cfe = c.loja->registro(QStringLiteral("select * from TabCFe where LkEst3a=1"));
    b.executa(QStringLiteral("alter table TabCFe rename column Cancelado to CanceladoEm"));
    {
        RoteiroInstalado roteiro;
        roteiro->espera(mrOk);    // the marks refused
        roteiro->espera(mrOk);    // the SAT did cancel it
        roteiro->esperaOpcao(2);  // no extract
        QVERIFY(CancelaCFe(b, cfe, andamentoNulo()));
        QVERIFY2(textos(*roteiro).first().startsWith(QStringLiteral("Erro após o cancelamento: ")),
                 qPrintable(textos(*roteiro).join(QLatin1Char('\n'))));
    }
    QVERIFY(LeCancelamentoPendente());
    b.executa(QStringLiteral("alter table TabCFe rename column CanceladoEm to Cancelado"));
    QCOMPARE(marcas(*c.loja), QStringLiteral("emitido|-"));
    RoteiroInstalado roteiro;
    roteiro->espera(mrOk);
    QVERIFY(ReconciliaCancelamento(b));
    QVERIFY(roteiro->verificaSemPendencias());
    QCOMPARE(marcas(*c.loja), QStringLiteral("cancelado|1"));
    QVERIFY(!LeCancelamentoPendente());
}

// A record whose request never reached the SAT (a crash before the call) is dropped, and the
// cancellation goes ahead.
void TesteCancelaPendente::pendenteQueOSATNaoViu() {
    Cancelamento c(Motor::Sqlite);
    QVERIFY(c.loja);
    const qint64 controle =
        c.loja->registro(QStringLiteral("select Controle from TabCFe where LkEst3a=1"))
            .value(0)
            .toLongLong();
    QVERIFY(GravaCancelamentoPendente({controle, QStringLiteral("chave"), 4321}));
    QVERIFY(c.cancela(1));
    QCOMPARE(marcas(*c.loja), QStringLiteral("cancelado|1"));
    QVERIFY(!LeCancelamentoPendente());
}

// CancelaCFe checks the limit again itself: a row handed to it late is never sent.
void TesteCancelaPendente::segundaVerificacaoDoPrazo() {
    Cancelamento c(Motor::Sqlite);
    QVERIFY(c.loja);
    const QSqlRecord cfe = c.loja->registro(QStringLiteral("select * from TabCFe where LkEst3a=1"));
    const QByteArray antes = c.loja->estadoSimulador();
    fixaRelogio(kEmissao.addSecs(31 * 60));
    RoteiroInstalado roteiro;
    roteiro->espera(mrOk);
    QVERIFY(!CancelaCFe(*c.loja->banco, cfe, andamentoNulo()));
    QVERIFY(roteiro->verificaSemPendencias());
    QVERIFY(textos(*roteiro).first().startsWith(
        QStringLiteral("Este CF-e foi emitido a mais de 30 minutos.")));
    QCOMPARE(c.loja->estadoSimulador(), antes);
    QCOMPARE(marcas(*c.loja), QStringLiteral("emitido|-"));
}

QTEST_GUILESS_MAIN(TesteCancelaPendente)
#include "tst_cancelapendente.moc"
