// One CF-e per order whatever happens to the SAT's answer: unreadable answers recovered from the
// SAT's kept sessions, a road interrupted after the answer, the register failing after the
// acceptance, a sending of another checkout, and the event loop turning while the SAT works.
#include "EmissaoTeste.h"
#include "fiscal/ConfiguraSAT.h"
#include "fiscal/EmissaoCFe.h"
#include "fiscal/RegistroCFe.h"
#include "support/InteracaoRoteiro.h"
#include "support/MotoresTeste.h"

#include <QFile>
#include <QRegularExpression>
#include <QTimer>

using namespace emissor;
using namespace emissor::teste;

Q_DECLARE_METATYPE(emissor::DesfechoEmissao)

namespace {

// The device's CF-e counter: how many CF-e it ever issued.
int cfesNoSimulador(const LojaComSAT& loja) {
    const QRegularExpression re(QStringLiteral("proximoNCFe\\s*=\\s*(\\d+)"));
    const auto m = re.match(QString::fromUtf8(loja.estadoSimulador()));
    return m.hasMatch() ? m.captured(1).toInt() - 1 : 0;
}

// Exactly one CF-e issued and registered for order 1, its order marked.
void verificaUmCFe(LojaComSAT& loja, int antes) {
    QCOMPARE(cfesNoSimulador(loja), antes + 1);
    QCOMPARE(loja.linhas(QStringLiteral("select count(*) from TabCFe where LkEst3a=1")), 1);
    QCOMPARE(loja.linhas(QStringLiteral(
                 "select count(*) from TabCFe where LkEst3a=1 and not Emitido is null")),
             1);
    const QSqlRecord cfe =
        loja.registro(QStringLiteral("select numero, XML, CHAVE from TabCFe where LkEst3a=1"));
    QCOMPARE(cfe.value(0).toInt(), antes + 1);
    QVERIFY(cfe.value(1).toString().contains(QStringLiteral("<Signature")));
    const QString arquivado =
        PastaXMLFinal() + QStringLiteral("CFe") + cfe.value(2).toString() + QStringLiteral(".xml");
    QVERIFY2(QFile::exists(arquivado), qPrintable(arquivado));
    QCOMPARE(loja.linhas(QStringLiteral("select nota from tabest3a where controle=1")), antes + 1);
}

// The road with its usual answers; `caixas` more boxes are answered with Ok.
DesfechoEmissao emite(LojaComSAT& loja, int caixas, QStringList* vistas = nullptr) {
    RoteiroInstalado roteiro;
    RoteiroFiscalInstalado fiscal;
    roteiro->espera(mrSim);  // confirmation
    for (int i = 0; i < caixas; ++i) roteiro->espera(mrOk);
    fiscal->esperaExtrato(DestinoExtrato::Nenhum);
    const DesfechoEmissao d = emitePedido(*loja.banco, 1);
    if (vistas) *vistas = textos(*roteiro);
    return d;
}

// Ends the road at a named step the way a crash would: nothing after it runs.
struct Interrompido {};
struct InterrompeEm {
    explicit InterrompeEm(QByteArray ponto) {
        DefinePontoDeInterrupcaoEmissao([ponto](const char* p) {
            if (ponto == p) throw Interrompido{};
        });
    }
    ~InterrompeEm() { DefinePontoDeInterrupcaoEmissao({}); }
};

void criaFalhaNoPedido(BancoDados& b) {
    if (b.motor() == Motor::Sqlite) {
        b.executa(
            QStringLiteral("create trigger falha_pedido before update on tabest3a begin "
                           "select raise(abort, 'falha simulada'); end"));
        return;
    }
    b.executa(QStringLiteral(
        "create or replace function falha_simulada() returns trigger as $$ begin raise "
        "exception 'falha simulada'; end $$ language plpgsql"));
    b.executa(
        QStringLiteral("create trigger falha_pedido before update on tabest3a for each row "
                       "execute function falha_simulada()"));
}

void removeFalhaNoPedido(BancoDados& b) {
    b.executa(b.motor() == Motor::Sqlite ? QStringLiteral("drop trigger falha_pedido")
                                         : QStringLiteral("drop trigger falha_pedido on tabest3a"));
}

}  // namespace

class TesteEmissaoSessao : public QObject {
    Q_OBJECT
private slots:
    void respostaIlegivel_data();
    void respostaIlegivel();
    void semRecuperacaoBloqueia_data() { adicionaMotores(); }
    void semRecuperacaoBloqueia();
    void interrompida_data();
    void interrompida();
    void falhaDoBancoAposAceite_data() { adicionaMotores(); }
    void falhaDoBancoAposAceite();
    void envioDeOutroCaixa_data() { adicionaMotores(); }
    void envioDeOutroCaixa();
    void sessaoQueNaoChegouAoSAT_data() { adicionaMotores(); }
    void sessaoQueNaoChegouAoSAT();
    void lacoDeEventosGira();
};

void TesteEmissaoSessao::respostaIlegivel_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<QByteArray>("estrago");
    for (Motor m : motoresDeTeste())
        for (const char* e : {"truncada", "embaralhada"})
            QTest::addRow("%s %s", m == Motor::Sqlite ? "sqlite" : "postgresql", e)
                << m << QByteArray(e);
}

// The SAT issued the CF-e and its answer was spoilt: the CF-e is read back from the SAT at once.
void TesteEmissaoSessao::respostaIlegivel() {
    QFETCH(Motor, motor);
    QFETCH(QByteArray, estrago);
    auto loja = abreLoja(motor);
    QVERIFY(loja);
    const int antes = cfesNoSimulador(*loja);
    loja->defineFalhas("resposta=" + estrago + "\nfuncoes=EnviarDadosVenda\nvezes=1\n");
    QCOMPARE(emite(*loja, 1), DesfechoEmissao::Emitido);
    verificaUmCFe(*loja, antes);
    QVERIFY(loja->log.mensagens()
                .join(QLatin1Char('\n'))
                .contains(QStringLiteral("recuperado do SAT")));
    // And the next attempt finds it issued.
    RoteiroInstalado roteiro;
    roteiro->espera(mrOk);   // already issued
    roteiro->espera(mrNao);  // no reprint
    QCOMPARE(emitePedido(*loja->banco, 1), DesfechoEmissao::JaEmitido);
    verificaUmCFe(*loja, antes);
}

// Neither the answer nor the SAT's kept sessions can be read: the order waits, and the next
// attempt asks the SAT before anything else.
void TesteEmissaoSessao::semRecuperacaoBloqueia() {
    QFETCH(Motor, motor);
    auto loja = abreLoja(motor);
    QVERIFY(loja);
    const int antes = cfesNoSimulador(*loja);
    loja->defineFalhas(
        "resposta=truncada\nfuncoes=EnviarDadosVenda,ConsultarNumeroSessao,"
        "ConsultarUltimaSessaoFiscal\nvezes=3\n");
    QStringList vistas;
    QCOMPARE(emite(*loja, 1, &vistas), DesfechoEmissao::Pendente);
    QVERIFY2(vistas.last().startsWith(QStringLiteral("O SAT pode ter emitido o CF-e do pedido 1")),
             qPrintable(vistas.last()));
    QCOMPARE(cfesNoSimulador(*loja), antes + 1);
    QCOMPARE(loja->linhas(QStringLiteral("select count(*) from TabCFe where not Emitido is null")),
             0);
    QCOMPARE(loja->linhas(QStringLiteral("select count(*) from tabest3a where controle=1 and "
                                         "nota>0")),
             0);
    QCOMPARE(emite(*loja, 1), DesfechoEmissao::Emitido);
    verificaUmCFe(*loja, antes);
}

void TesteEmissaoSessao::interrompida_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<QByteArray>("ponto");
    QTest::addColumn<DesfechoEmissao>("depois");
    for (Motor m : motoresDeTeste()) {
        const char* nome = m == Motor::Sqlite ? "sqlite" : "postgresql";
        // Claimed, not sent: the SAT has no such session and the order is sent once.
        QTest::addRow("%s reservado", nome)
            << m << QByteArray("reservado") << DesfechoEmissao::Emitido;
        // Answered, nothing written: the next attempt reads the CF-e back from the SAT.
        QTest::addRow("%s respondido", nome)
            << m << QByteArray("respondido") << DesfechoEmissao::Emitido;
        // Killed before the archive copy: the CF-e is read back from the SAT and archived.
        QTest::addRow("%s arquivando", nome)
            << m << QByteArray("arquivando") << DesfechoEmissao::Emitido;
        // Registered: the next attempt finds the order issued.
        QTest::addRow("%s gravado", nome)
            << m << QByteArray("gravado") << DesfechoEmissao::JaEmitido;
    }
}

void TesteEmissaoSessao::interrompida() {
    QFETCH(Motor, motor);
    QFETCH(QByteArray, ponto);
    QFETCH(DesfechoEmissao, depois);
    auto loja = abreLoja(motor);
    QVERIFY(loja);
    const int antes = cfesNoSimulador(*loja);
    {
        InterrompeEm interrupcao(ponto);
        RoteiroInstalado roteiro;
        roteiro->espera(mrSim);
        bool interrompida = false;
        try {
            emitePedido(*loja->banco, 1);
        } catch (const Interrompido&) {
            interrompida = true;
        }
        QVERIFY(interrompida);
    }
    RoteiroInstalado roteiro;
    RoteiroFiscalInstalado fiscal;
    if (depois == DesfechoEmissao::JaEmitido) {
        roteiro->espera(mrOk);
        roteiro->espera(mrNao);
    } else {
        roteiro->espera(mrSim);
        roteiro->espera(mrOk);
        fiscal->esperaExtrato(DestinoExtrato::Nenhum);
    }
    QCOMPARE(emitePedido(*loja->banco, 1), depois);
    QVERIFY(roteiro->verificaSemPendencias());
    verificaUmCFe(*loja, antes);
}

// The register fails after the SAT's acceptance: the emission is not reported as a success, the
// CF-e is never issued twice, and the next attempt registers the one the SAT issued.
void TesteEmissaoSessao::falhaDoBancoAposAceite() {
    QFETCH(Motor, motor);
    auto loja = abreLoja(motor);
    QVERIFY(loja);
    const int antes = cfesNoSimulador(*loja);
    criaFalhaNoPedido(*loja->banco);
    QStringList vistas;
    // Confirmation, then the database error alone: no success box, no extract.
    QCOMPARE(emite(*loja, 1, &vistas), DesfechoEmissao::Pendente);
    const QString caixas = vistas.join(QLatin1Char('\n'));
    QVERIFY2(caixas.contains(QStringLiteral("falha simulada")), qPrintable(caixas));
    QVERIFY2(!caixas.contains(QStringLiteral("com sucesso")), qPrintable(caixas));
    QCOMPARE(cfesNoSimulador(*loja), antes + 1);
    QCOMPARE(loja->linhas(QStringLiteral("select count(*) from TabCFe where not Emitido is null")),
             0);
    removeFalhaNoPedido(*loja->banco);
    QCOMPARE(emite(*loja, 1), DesfechoEmissao::Emitido);
    verificaUmCFe(*loja, antes);
}

// A sending of another checkout without an answer: this checkout neither sends nor asks its own
// SAT about a session it never saw.
void TesteEmissaoSessao::envioDeOutroCaixa() {
    QFETCH(Motor, motor);
    auto loja = abreLoja(motor);
    QVERIFY(loja);
    const int antes = cfesNoSimulador(*loja);
    loja->banco->executa(QStringLiteral(
        "insert into TabCFe (LkEst3a, XML, AMBIENTE, Recibo, Sessao) values (1, '', 1, "
        "'00000000ABCDEF0123456', 4321)"));
    QStringList vistas;
    QCOMPARE(emite(*loja, 1, &vistas), DesfechoEmissao::Nenhum);
    QVERIFY2(vistas.last().startsWith(
                 QStringLiteral("O CF-e do pedido 1 está sendo emitido em outro caixa (sessão "
                                "4321")),
             qPrintable(vistas.last()));
    QCOMPARE(cfesNoSimulador(*loja), antes);
    QCOMPARE(loja->linhas(QStringLiteral("select count(*) from TabCFe")), 1);
}

// A sending of this checkout that the SAT never received: the row is freed and sent once.
void TesteEmissaoSessao::sessaoQueNaoChegouAoSAT() {
    QFETCH(Motor, motor);
    auto loja = abreLoja(motor);
    QVERIFY(loja);
    const int antes = cfesNoSimulador(*loja);
    loja->banco->executa(
        QStringLiteral("insert into TabCFe (LkEst3a, XML, AMBIENTE, Recibo, Sessao) values (1, "
                       "'', 1, :pMarca, 4321)"),
        {{QStringLiteral("pMarca"), NovaMarcaDeEnvio()}});
    QCOMPARE(emite(*loja, 1), DesfechoEmissao::Emitido);
    verificaUmCFe(*loja, antes);
    QVERIFY(loja->log.mensagens().contains(
        QStringLiteral("Sessão 4321 do pedido 1, sem resposta registrada: inexistente no SAT")));
}

// The SAT takes its time: the GUI thread keeps turning its event loop meanwhile.
void TesteEmissaoSessao::lacoDeEventosGira() {
    auto loja = abreLoja(Motor::Sqlite);
    QVERIFY(loja);
    loja->defineFalhas("atrasoMs=700\nfuncoes=EnviarDadosVenda\nvezes=1\n");
    int voltas = 0;
    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, [&voltas] { ++voltas; });
    relogio.start(20);
    QCOMPARE(emite(*loja, 1), DesfechoEmissao::Emitido);
    // Without the worker the timer could not fire once while the device held the call.
    QVERIFY2(voltas >= 5, qPrintable(QString::number(voltas)));
}

QTEST_GUILESS_MAIN(TesteEmissaoSessao)
#include "tst_emissaosessao.moc"
