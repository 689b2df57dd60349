// Card sales through the real binding against the payment-library simulator: the result of
// each scenario, the menus answered, the confirmation only after the sale is recorded, and a
// transaction left pending resolved before the next sale.
#include "support/InteracaoRoteiro.h"
#include "support/tef/BancadaTEF.h"
#include "tef/CapturaTEF.h"
#include "tef/PendentesTEF.h"
#include "tef/TPGTEF.h"

#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {
// Given with punctuation; the other test files pass the digits only.
const QString kCNPJ = QStringLiteral("11.222.333/0001-81");
// Amounts are in cents: reais(1234) is R$ 12,34, which the simulator's log shows as "| VENDA |
// 1234 |".
Dinheiro reais(qint64 centavos) { return Dinheiro::deCentavos(centavos); }
}  // namespace

class TstTefCartao : public QObject {
    Q_OBJECT
private slots:
    // The simulator library's path is compiled in; without the file every test would fail at load,
    // so the run stops here with the path as the message.
    void initTestCase() { QVERIFY2(QFile::exists(TEFSIM_BIBLIOTECA), TEFSIM_BIBLIOTECA); }

    void venda_data() {
        QTest::addColumn<QString>("cenario");
        QTest::addColumn<bool>("aprovada");
        QTest::addColumn<QString>("mensagem");
        // An empty scenario leaves the simulator at its defaults, which approve the sale.
        QTest::newRow("aprovada") << "" << true << "Transação autorizada";
        QTest::newRow("recusada") << "resultado=recusa\n" << false << "Pagamento não autorizado";
        QTest::newRow("tempo esgotado") << "resultado=tempo\n" << false << "";
        QTest::newRow("pinpad") << "resultado=pinpad\n" << false << "";
        QTest::newRow("chip") << "cartao=chip\n" << true << "Transação autorizada";
        // The simulator asks each of these prompts in turn; the sale is still approved, and the
        // last, unknown prompt shows the unknown-data-type message.
        QTest::newRow("pedidos extras")
            << "pedidos=senhaTecnica,vazio,dadoPinpad,confirmaPinpad,servidor,produto,"
               "tipoCartao,financiamento,desconhecido\n"
            << true << "TIPO DE DADO DESCONHECIDO: 99";
    }
    void venda() {
        QFETCH(QString, cenario);
        QFETCH(bool, aprovada);
        QFETCH(QString, mensagem);
        BancadaTEF b(QStringLiteral(TEFSIM_BIBLIOTECA));
        b.cenario(cenario);
        RetornoTEF r = CapturaCartao(1, false, kCNPJ, reais(1234), false, b.config);
        QCOMPARE(r.aprovado(), aprovada);
        if (!mensagem.isEmpty()) QVERIFY(b.roteiro->mensagens().contains(mensagem));
        // An approved sale stays pending until it is confirmed or undone; a declined one leaves
        // nothing pending.
        QCOMPARE(listaPendentes(b.config.pastaTEF).size(), aprovada ? 1 : 0);
        // Capture alone must never confirm: the confirmation waits until the caller has recorded
        // the sale.
        QVERIFY(!b.transacoesSimulador().contains(QStringLiteral("CONFIRMADA")));
        if (aprovada) {
            QCOMPARE(r.lista[RetornoTEF::Bandeira], QStringLiteral("VISA"));
            QVERIFY(!r.lista[RetornoTEF::Cartao].isEmpty());
            QVERIFY(!r.lista[RetornoTEF::Comprovante].isEmpty());
            // Confirming marks the simulator's transaction CONFIRMADA and removes the pending
            // entry.
            QVERIFY(ConfirmaTransacaoTEF(r, b.config).ok());
            QVERIFY(
                b.transacoesSimulador().contains(QStringLiteral("| VENDA | 1234 | CONFIRMADA")));
            QVERIFY(listaPendentes(b.config.pastaTEF).isEmpty());
        }
        QVERIFY(b.logTEF().contains(QStringLiteral("*** Captura com cartão inicializada")));
        // Fails if any prompt came unexpectedly or a queued answer was left unused.
        QVERIFY(b.roteiro->verificaSemPendencias());
    }

    // The cashier cancels once the PIN-pad asks for the card: nothing is charged.
    void canceladaPeloOperador() {
        BancadaTEF b(QStringLiteral(TEFSIM_BIBLIOTECA));
        // The Cancel press is triggered by the PIN-pad's card prompt, so the operation is stopped
        // mid-transaction.
        b.roteiro->cancelaAoExibir(QStringLiteral("Solicite que o cliente insira o cartão"));
        const RetornoTEF r = CapturaCartao(1, false, kCNPJ, reais(500), false, b.config);
        QVERIFY(!r.aprovado());
        QVERIFY(b.logTEF().contains(QStringLiteral("Usuário cancelou captura")));
        QVERIFY(!b.transacoesSimulador().contains(QStringLiteral("CONFIRMADA")));
        QVERIFY(listaPendentes(b.config.pastaTEF).isEmpty());
    }

    // Instalments typed from the context; two acquirers: the cashier's choice is stored.
    void parcelasEAdquirente() {
        BancadaTEF b(QStringLiteral(TEFSIM_BIBLIOTECA));
        // Two acquirers, each with the code the library reports; pedeParcelas makes the simulator
        // ask for the instalments.
        b.cenario(QStringLiteral("pedeParcelas=1\nadquirentes=REDE:11,CIELO:22\n"));
        // Queued before capture, as the acquirer prompt is answered from the queue.
        b.roteiro->esperaAdquirente(QStringLiteral("CIELO"));
        RetornoTEF r = CapturaCartao(3, false, kCNPJ, reais(9000), false, b.config);
        QVERIFY(r.aprovado());
        QCOMPARE(b.roteiro->adquirentesOferecidos().value(0),
                 QStringList({QStringLiteral("REDE"), QStringLiteral("CIELO")}));
        // The chosen acquirer's code 22 and name are stored, and the other offered acquirer's code
        // 11 is kept under [Adquirentes].
        QCOMPARE(b.ini(QStringLiteral("GERAL"), QStringLiteral("Adquirente")),
                 QStringLiteral("22"));
        QCOMPARE(b.ini(QStringLiteral("GERAL"), QStringLiteral("CartaoNomeAdquirente")),
                 QStringLiteral("CIELO"));
        QCOMPARE(b.ini(QStringLiteral("Adquirentes"), QStringLiteral("REDE")),
                 QStringLiteral("11"));
        // The 3 instalments given as the first argument appear in the call logged to the library.
        QVERIFY(b.logTEF().contains(QStringLiteral("\"PW_iAddParam( 60, 3 )\"")));
        QVERIFY(ConfirmaTransacaoTEF(r, b.config).ok());
        QVERIFY(b.roteiro->verificaSemPendencias());
        // Forgetting clears only the stored acquirer; the library path written by BancadaTEF
        // stays.
        EsqueceAdquirenteTEF(b.config);
        QVERIFY(b.ini(QStringLiteral("GERAL"), QStringLiteral("Adquirente")).isEmpty());
        QCOMPARE(b.ini(QStringLiteral("GERAL"), QStringLiteral("DLLPayGo")),
                 QStringLiteral(TEFSIM_BIBLIOTECA));
    }

    // One acquirer offered, which the capture point does not serve: stored without asking,
    // then reported so that the caller tells the cashier and forgets it.
    void adquirenteNaoSuportado() {
        BancadaTEF b(QStringLiteral(TEFSIM_BIBLIOTECA));
        // A single acquirer is used without asking, so no choice is recorded; its code -1 appears
        // in the refusal message.
        b.cenario(QStringLiteral("adquirentes=OUTRA:-1\n"));
        const RetornoTEF r = CapturaCartao(1, false, kCNPJ, reais(300), false, b.config);
        QVERIFY(!r.aprovado());
        // The caller sees this flag as "1" and is expected to tell the cashier and forget the
        // acquirer.
        QCOMPARE(r.lista[RetornoTEF::AdquirenteNaoSuportado], QStringLiteral("1"));
        QVERIFY(b.roteiro->adquirentesOferecidos().isEmpty());
        QVERIFY(b.roteiro->mensagens().contains(QStringLiteral(
            "Adquirente -1 não suportado pelo ponto de captura. Operação não executada.")));
        QVERIFY(listaPendentes(b.config.pastaTEF).isEmpty());
    }

    // The technical password goes to the library but never to the log.
    void senhaTecnicaForaDoLog() {
        BancadaTEF b(QStringLiteral(TEFSIM_BIBLIOTECA));
        RetornoTEF r = CapturaCartao(1, true, kCNPJ, reais(100), false, b.config);
        QVERIFY(r.aprovado());  // the first sale installs the capture point with the password
        QVERIFY(b.logTEF().contains(QStringLiteral("PWOPER_INSTALL")));
        // The log shows the install step but never the default technical password itself.
        QVERIFY(!b.logTEF().contains(QLatin1String(kSenhaTecnicaPadrao)));
        QVERIFY(ConfirmaTransacaoTEF(r, b.config).ok());
    }

    // Recording failed after approval: the payment is undone and never confirmed.
    void gravacaoFalhouDesfaz() {
        BancadaTEF b(QStringLiteral(TEFSIM_BIBLIOTECA));
        RetornoTEF r = CapturaCartao(1, false, kCNPJ, reais(700), false, b.config);
        QVERIFY(r.aprovado());
        // Undoing an approved but unconfirmed sale leaves it DESFEITA and clears the pending
        // entry.
        QVERIFY(DesfazTransacaoTEF(r, b.config).ok());
        QVERIFY(b.transacoesSimulador().contains(QStringLiteral("| VENDA | 700 | DESFEITA")));
        QVERIFY(!b.transacoesSimulador().contains(QStringLiteral("CONFIRMADA")));
        QVERIFY(listaPendentes(b.config.pastaTEF).isEmpty());
    }

    // A stop between approval and confirmation: resolved before the next sale, by whether the
    // store recorded the sale.
    void pendenteNoInicio_data() {
        QTest::addColumn<bool>("registrada");
        QTest::addColumn<QString>("fim");
        QTest::newRow("venda gravada") << true << "CONFIRMADA";
        QTest::newRow("venda perdida") << false << "DESFEITA";
    }
    void pendenteNoInicio() {
        QFETCH(bool, registrada);
        QFETCH(QString, fim);
        BancadaTEF b(QStringLiteral(TEFSIM_BIBLIOTECA));
        const RetornoTEF r = CapturaCartao(1, false, kCNPJ, reais(800), false, b.config);
        QVERIFY(r.aprovado());
        QString perguntada;
        // The callback is asked, per pending reference, whether the sale was recorded: true
        // confirms it, false undoes it; the return value counts what is still pending.
        const int restantes = ResolvePendentesTEF(
            [&](const QString& ref) {
                perguntada = ref;
                return registrada;
            },
            b.config);
        QCOMPARE(restantes, 0);
        // The reference asked about must be the one the capture returned.
        QCOMPARE(perguntada, r.lista[RetornoTEF::Referencia]);
        QVERIFY(b.transacoesSimulador().contains(QStringLiteral("| VENDA | 800 | ") + fim));
        QVERIFY(listaPendentes(b.config.pastaTEF).isEmpty());
    }

    // The host holds an earlier approval never confirmed: it is undone and the sale goes on.
    void pendenteNoHost() {
        BancadaTEF b(QStringLiteral(TEFSIM_BIBLIOTECA));
        // The host starts with an earlier unconfirmed approval, of 1000 cents as the assertion
        // shows, which must be undone before this 2000-cent sale.
        b.cenario(QStringLiteral("pendente=1\n"));
        RetornoTEF r = CapturaCartao(1, false, kCNPJ, reais(2000), false, b.config);
        QVERIFY(r.aprovado());
        QVERIFY(b.transacoesSimulador().contains(QStringLiteral("| VENDA | 1000 | DESFEITA")));
        QVERIFY(ConfirmaTransacaoTEF(r, b.config).ok());
        QVERIFY(b.transacoesSimulador().contains(QStringLiteral("| VENDA | 2000 | CONFIRMADA")));
    }

    void valorZeroNaoInicia() {
        BancadaTEF b(QStringLiteral(TEFSIM_BIBLIOTECA));
        // A zero amount is rejected before the library is asked, so the simulator records no
        // transaction.
        const RetornoTEF r = CapturaCartao(1, false, kCNPJ, Dinheiro(), false, b.config);
        QVERIFY(!r.aprovado());
        QVERIFY(b.logTEF().contains(QStringLiteral("O valor R$ 0,00 informado não é válido.")));
        QVERIFY(b.transacoesSimulador().isEmpty());
    }

    // A library without every entry point is refused at load, naming what is missing.
    void bibliotecaIncompletaRecusada() {
        // This library lacks PW_iNewTransac, so loading must fail and name it.
        BancadaTEF b(QStringLiteral(TEF_INCOMPLETA));
        RoteiroInstalado caixas;
        // Exactly one message box is expected; it is answered with mrOk.
        caixas->espera(mrOk);
        const RetornoTEF r = CapturaCartao(1, false, kCNPJ, reais(100), false, b.config);
        QVERIFY(!r.aprovado());
        QCOMPARE(caixas->caixas().size(), 1);
        QCOMPARE(caixas->caixas()[0].titulo, QStringLiteral("ERRO"));
        QVERIFY(caixas->caixas()[0].texto.contains(QStringLiteral("PW_iNewTransac")));
        QVERIFY(b.logTEF().contains(QStringLiteral("Erro ao carregar funções da DLL")));
    }
};

// No widgets are needed because all dialogs are scripted.
QTEST_GUILESS_MAIN(TstTefCartao)
#include "tst_tefcartao.moc"
