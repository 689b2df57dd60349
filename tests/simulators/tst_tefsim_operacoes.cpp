// Payment-library simulator: pending transactions resolved at the next start, PIX, the void of
// an approved sale, the reprint, and the state and numbering across reloads and a killed caller.
#include "TefSimTeste.h"

#include <QTest>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tefsimteste;

namespace {

// CRC-16/CCITT-FALSE of the PIX text, written here independently of the simulator.
QByteArray crc16(const QByteArray& dados) {
    // Starts from 0xFFFF and, for each byte, XORs it into the high byte, then shifts left eight
    // times, folding in the polynomial 0x1021 whenever the top bit falls out; for the text
    // 123456789 this gives the standard check value 29B1.
    quint16 crc = 0xFFFF;
    for (const char c : dados) {
        crc ^= static_cast<quint16>(static_cast<quint8>(c) << 8);
        for (int i = 0; i < 8; ++i)
            crc = static_cast<quint16>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    // QByteArray::number drops leading zeros, so 0x0A3F becomes a3f; upper-casing and left padding
    // give 0A3F, the four characters the PIX text must end with.
    return QByteArray::number(crc, 16).toUpper().rightJustified(4, '0');
}

}  // namespace

class TesteTefSimOperacoes : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pendenteResolvidoNoProximoInicio_data();
    void pendenteResolvidoNoProximoInicio();
    void pendenteDoCenario();
    void pix_data();
    void pix();
    void cancelamentoDeVendaAprovada();
    void cancelamentoRecusado_data();
    void cancelamentoRecusado();
    void reimpressao();
    void estadoSobreviveRecarga();
    void numeracaoSobreviveMorte();

private:
    // A card sale of `valor` approved and, when asked, confirmed; answers its references.
    Referencias vende(const QByteArray& valor, bool confirma) {
        Caixa caixa(bib_.f);
        caixa.valor = valor;
        // Any failed step answers an empty Referencias, so callers test extref for emptiness
        // rather than codes; with confirma false the approved sale is left open in the library.
        if (iniciaVendaCartao(bib_.f, caixa) != kOk || caixa.conduz() != kOk) return {};
        const Referencias ref = Referencias::le(caixa);
        if (confirma && ref.confirma(bib_.f, kConfirma) != kOk) return {};
        return ref;
    }
    // The Caixa is marked as cancelling before the transaction opens, and a failing NewTransac
    // code is returned as is; the original reference goes under two ids with a fixed text and the
    // value, then conduz drives the exchange.
    std::int16_t cancela(Caixa& caixa, const QByteArray& nsu, const QByteArray& valor) {
        caixa.emCancelamento = true;
        if (const std::int16_t r = bib_.f.NewTransac(kCancelamento); r != kOk) return r;
        caixa.obrigatorios();
        bib_.f.AddParam(114, nsu);
        bib_.f.AddParam(88, nsu);
        bib_.f.AddParam(87, "120624");
        bib_.f.AddParam(96, valor);
        return caixa.conduz();
    }
    // Unloads and reloads the library and initialises it again, so anything the next call finds
    // had to be kept outside the unloaded library, as after a restart of the checkout.
    void recarrega() {
        bib_.descarrega();
        const QString erro = bib_.carrega();
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        QCOMPARE(bib_.f.Init("/tmp/TEF"), kOk);
    }
    std::unique_ptr<Pasta> pasta_;
    Biblioteca bib_;
};

// A fresh folder is made before the library loads; cleanup undoes both in the reverse order,
// library first.
void TesteTefSimOperacoes::init() {
    pasta_ = std::make_unique<Pasta>();
    const QString erro = bib_.carrega();
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
    const QString instalacao = iniciaEInstala(bib_.f);
    QVERIFY2(instalacao.isEmpty(), qPrintable(instalacao));
}

void TesteTefSimOperacoes::cleanup() {
    bib_.descarrega();
    pasta_.reset();
}

// A sale left open and then confirmed stays cancellable (kOk); one undone no longer stands, so its
// cancellation is refused with kDoHost.
void TesteTefSimOperacoes::pendenteResolvidoNoProximoInicio_data() {
    QTest::addColumn<quint32>("status");
    QTest::addColumn<int>("cancelamentoDepois");
    QTest::newRow("confirmada") << quint32(kConfirma) << int(kOk);
    QTest::newRow("desfeita") << quint32(kDesfaz) << int(kDoHost);
}

void TesteTefSimOperacoes::pendenteResolvidoNoProximoInicio() {
    QFETCH(quint32, status);
    QFETCH(int, cancelamentoDepois);
    // Approved but not confirmed, then the reload below leaves it open for the next start to find.
    const Referencias aprovada = vende("1500", false);
    QVERIFY(!aprovada.extref.isEmpty());
    recarrega();  // the checkout stopped before confirming
    Caixa caixa(bib_.f);
    QCOMPARE(iniciaVendaCartao(bib_.f, caixa), kOk);
    // The new sale stops with kPendente, and the references it reports must be the first sale's
    // own, reqnum and extref alike.
    QCOMPARE(caixa.conduz(), kPendente);
    const Referencias pendente = Referencias::le(caixa, true);
    QCOMPARE(pendente.extref, aprovada.extref);
    QCOMPARE(pendente.reqnum, aprovada.reqnum);
    // Resolving with the row's status releases the new sale, which gets its own extref and is
    // confirmed so nothing stays open when the cancellation runs.
    QCOMPARE(pendente.confirma(bib_.f, status), kOk);
    QCOMPARE(caixa.conduz(), kOk);  // the new sale goes on once the old one is resolved
    QVERIFY(Referencias::le(caixa).extref != aprovada.extref);
    QCOMPARE(Referencias::le(caixa).confirma(bib_.f, kConfirma), kOk);
    Caixa cancelamento(bib_.f);
    // The value 1500 matches the old sale, so only how it was resolved decides the result.
    QCOMPARE(int(cancela(cancelamento, aprovada.extref, "1500")), cancelamentoDepois);
}

void TesteTefSimOperacoes::pendenteDoCenario() {
    // With pendente=1 and vezes=1 the scenario makes this one sale stop as pending on its own;
    // after the undo the same Caixa finishes with kOk and the log must record the pending state.
    QVERIFY(pasta_->escreve(QStringLiteral("cenario.ini"), "pendente=1\nvezes=1\n"));
    Caixa caixa(bib_.f);
    QCOMPARE(iniciaVendaCartao(bib_.f, caixa), kOk);
    QCOMPARE(caixa.conduz(), kPendente);
    QCOMPARE(caixa.conduz(), kPendente);  // held until resolved
    const Referencias pendente = Referencias::le(caixa, true);
    QVERIFY(!pendente.reqnum.isEmpty());
    QCOMPARE(pendente.confirma(bib_.f, kDesfaz), kOk);
    QCOMPARE(caixa.conduz(), kOk);
    QVERIFY(pasta_->le(QStringLiteral("transacoes.log")).contains("PENDENTE NO HOST"));
}

void TesteTefSimOperacoes::pix_data() {
    QTest::addColumn<QByteArray>("cenario");
    QTest::addColumn<int>("final");
    QTest::addColumn<int>("esperas");
    // In both rows the count of kNada answers is one more than esperasPix: 3 gives 4 before
    // approval, and 1 gives 2 before kTempo.
    QTest::newRow("aprovado") << QByteArray("esperasPix=3\n") << int(kOk) << 4;
    QTest::newRow("expirado") << QByteArray("pix=expira\nesperasPix=1\n") << int(kTempo) << 2;
}

void TesteTefSimOperacoes::pix() {
    QFETCH(QByteArray, cenario);
    QFETCH(int, final);
    QFETCH(int, esperas);
    QVERIFY(pasta_->escreve(QStringLiteral("cenario.ini"), cenario));
    const Funcoes& f = bib_.f;
    Caixa caixa(f);
    QCOMPARE(f.NewTransac(kVenda), kOk);
    QCOMPARE(caixa.obrigatorios(true), kOk);
    for (const auto& [id, valor] : {std::pair<std::uint16_t, const char*>{7969, "8"},
                                    {32592, "1"},
                                    {59, "1"},
                                    {38, "986"},
                                    {39, "1"},
                                    {37, "2590"}})
        QCOMPARE(f.AddParam(id, valor), kOk);
    int nadas = 0;
    std::int16_t r = kNada;
    // Polls ExecTransac while it answers kNada, counting those answers; the cap of 20 turns a
    // simulator stuck in waiting into a failed comparison instead of a hung test, and the buffer
    // and its size 11 are reset on every pass.
    for (int i = 0; i < 20 && r == kNada; ++i) {
        PW_GetData registros[11]{};
        std::int16_t n = 11;
        r = f.ExecTransac(registros, &n);
        if (r == kNada) ++nadas;
    }
    QCOMPARE(int(r), final);
    QCOMPARE(nadas, esperas);
    const QByteArray qr = caixa.resultado(8055);
    // The text must be a BR Code payload: it opens with the format indicator 000201, names the PIX
    // domain and carries the 2590 added above as 25.90 under tag 54 with length 05.
    QVERIFY2(qr.startsWith("000201") && qr.contains("BR.GOV.BCB.PIX") && qr.contains("540525.90"),
             qr.constData());
    // The last four characters must equal crc16 of everything before them, computed here without
    // the simulator's code; this is checked in the expired row too.
    QCOMPARE(qr.right(4), crc16(qr.left(qr.size() - 4)));
    // An expired payment stops here with 0 under 67 and nothing to confirm; an approved one
    // answers 1 and is confirmed so no open sale remains.
    if (final != kOk) {
        QCOMPARE(caixa.resultado(67), QByteArray("0"));
        return;
    }
    QVERIFY(caixa.resultado(69).contains('-'));
    QCOMPARE(caixa.resultado(67), QByteArray("1"));
    QCOMPARE(Referencias::le(caixa).confirma(f, kConfirma), kOk);
}

void TesteTefSimOperacoes::cancelamentoDeVendaAprovada() {
    const Referencias venda = vende("4321", true);
    QVERIFY(!venda.extref.isEmpty());
    Caixa caixa(bib_.f);
    // The void of the confirmed 4321 sale must ask for exactly two kinds of data and print its own
    // receipt; it is then confirmed so the sale counts as cancelled.
    QCOMPARE(cancela(caixa, venda.extref, "4321"), kOk);
    QCOMPARE(caixa.tipos, QList<int>({3, 13}));
    QVERIFY(caixa.mensagens.contains(QStringLiteral("CANCELAMENTO OK")));
    QVERIFY(caixa.resultado(84).contains("COMPROVANTE DE CANCELAMENTO"));
    QCOMPARE(caixa.resultado(67), QByteArray("1"));
    QCOMPARE(Referencias::le(caixa).confirma(bib_.f, kConfirma), kOk);
    Caixa deNovo(bib_.f);
    // A second void of the same reference is refused as already cancelled.
    QCOMPARE(cancela(deNovo, venda.extref, "4321"), kDoHost);
    QCOMPARE(deNovo.resultado(66), QByteArray("TRANSACAO JA CANCELADA"));
}

void TesteTefSimOperacoes::cancelamentoRecusado_data() {
    QTest::addColumn<QByteArray>("nsu");
    QTest::addColumn<QByteArray>("valor");
    QTest::addColumn<QList<int>>("tipos");
    QTest::addColumn<QByteArray>("mensagem");
    QTest::newRow("NSU desconhecido")
        << QByteArray("999999999") << QByteArray("4321") << QList<int>{2}
        << QByteArray("TRANSACAO ORIGINAL NAO ENCONTRADA");
    // With an empty nsu the test uses the real sale's reference, so this row differs only in the
    // value, 4320 against the sale's 4321.
    QTest::newRow("valor diferente") << QByteArray() << QByteArray("4320") << QList<int>{3}
                                     << QByteArray("DADOS DA TRANSACAO ORIGINAL NAO CONFEREM");
}

void TesteTefSimOperacoes::cancelamentoRecusado() {
    QFETCH(QByteArray, nsu);
    QFETCH(QByteArray, valor);
    QFETCH(QList<int>, tipos);
    QFETCH(QByteArray, mensagem);
    const Referencias venda = vende("4321", true);
    Caixa caixa(bib_.f);
    // An unknown reference is refused after one kind of data request and a mismatched value after
    // another, each with its own message under 66.
    QCOMPARE(cancela(caixa, nsu.isEmpty() ? venda.extref : nsu, valor), kDoHost);
    QCOMPARE(caixa.tipos, tipos);
    QCOMPARE(caixa.resultado(66), mensagem);
}

void TesteTefSimOperacoes::reimpressao() {
    Caixa antes(bib_.f);
    QCOMPARE(bib_.f.NewTransac(kReimpressao), kOk);
    antes.obrigatorios();
    // Before any sale there is nothing to reprint, so the simulator refuses it with kDoHost.
    QCOMPARE(antes.conduz(), kDoHost);
    const Referencias venda = vende("777", true);
    Caixa depois(bib_.f);
    QCOMPARE(bib_.f.NewTransac(kReimpressao), kOk);
    depois.obrigatorios();
    QCOMPARE(depois.conduz(), kOk);
    const QByteArray via = depois.resultado(84);
    // The sale's 777 is printed in cents as R$ 7,77; both copies come back, and the reprint
    // answers 0 under 67 where an approved sale answers 1.
    QVERIFY(via.contains("VIA CLIENTE") && via.contains("VALOR: R$ 7,77"));
    QVERIFY(depois.resultado(83).contains("VIA LOJA"));
    QCOMPARE(depois.resultado(67), QByteArray("0"));
}

void TesteTefSimOperacoes::estadoSobreviveRecarga() {
    // Numbering and the sale record must both outlive reloads: after one reload the next sale gets
    // a larger reqnum and a new extref, and after another the first sale can still be voided.
    const Referencias primeira = vende("100", true);
    recarrega();
    const Referencias segunda = vende("200", true);  // still installed: no NOTINST
    QVERIFY(!segunda.extref.isEmpty());
    QVERIFY(segunda.reqnum.toLongLong() > primeira.reqnum.toLongLong());
    QVERIFY(segunda.extref != primeira.extref);
    recarrega();
    Caixa caixa(bib_.f);
    QCOMPARE(cancela(caixa, primeira.extref, "100"), kOk);  // the sale is still known
}

void TesteTefSimOperacoes::numeracaoSobreviveMorte() {
    // The child inherits the loaded library and ends by SIGKILL, so no destructor or unload runs
    // and the approved sale is left as after a crash.
    int canal[2];
    QVERIFY(::pipe(canal) == 0);
    const pid_t filho = ::fork();
    QVERIFY(filho >= 0);
    if (filho == 0) {
        // The child approves a sale, reports its number and dies before confirming it.
        ::close(canal[0]);
        const Referencias ref = vende("999", false);
        if (::write(canal[1], ref.extref.constData(), ref.extref.size()) < 0) ::_exit(2);
        ::kill(::getpid(), SIGKILL);
    }
    ::close(canal[1]);
    // The parent closed its write end first, so read answers 0 instead of blocking when the child
    // dies without writing; reading at most 63 bytes into the zero-filled buffer keeps it
    // terminated for QByteArray(lido).
    char lido[64] = {};
    const ssize_t n = ::read(canal[0], lido, sizeof lido - 1);
    ::close(canal[0]);
    int situacao = 0;
    ::waitpid(filho, &situacao, 0);
    // The child must have died by the signal, not by _exit(2) after a failed write.
    QVERIFY(WIFSIGNALED(situacao));
    QVERIFY(n > 0);
    // After the reload the parent's next sale is held by the child's open sale, which is undone;
    // its reqnum must then be numerically larger than the child's extref, so numbering kept
    // advancing past the killed process.
    recarrega();
    Caixa caixa(bib_.f);
    QCOMPARE(iniciaVendaCartao(bib_.f, caixa), kOk);
    QCOMPARE(caixa.conduz(), kPendente);
    QCOMPARE(Referencias::le(caixa, true).extref, QByteArray(lido));
    QCOMPARE(Referencias::le(caixa, true).confirma(bib_.f, kDesfaz), kOk);
    QCOMPARE(caixa.conduz(), kOk);
    QVERIFY(Referencias::le(caixa).reqnum.toLongLong() > QByteArray(lido).toLongLong());
}

QTEST_GUILESS_MAIN(TesteTefSimOperacoes)
#include "tst_tefsim_operacoes.moc"
