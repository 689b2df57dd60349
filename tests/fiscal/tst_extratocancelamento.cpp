// A CF-e issued and cancelled against the SAT simulator, then its cancellation extract: offered
// as `[Extrato] Metodo` says, written as PDF (no printer in a test), read back with pdftotext and
// zbarimg; and the reprint of the cancelled CF-e, which finds the cancellation the SAT client
// saved and prints its extract after the sale's.
#include "EmissaoTeste.h"
#include "LeituraPDF.h"
#include "fiscal/CancelaCFe.h"
#include "fiscal/ExtratoCFe.h"
#include "fiscal/ImprimeCFe.h"

#include <QGuiApplication>

using namespace emissor;
using namespace emissor::teste;

namespace {

const QDateTime kEmissao(QDate(2026, 3, 10), QTime(14, 0, 0));

// The sale's signed CF-e as TabCFe keeps it.
QByteArray xmlDaVenda(LojaComSAT& loja) {
    return loja.registro(QStringLiteral("select XML from TabCFe where LkEst3a=1"))
        .value(0)
        .toString()
        .trimmed()
        .toUtf8();
}

}  // namespace

class TesteExtratoCancelamento : public QObject {
    Q_OBJECT
private slots:
    void cancelaEImprime_data();
    void cancelaEImprime();
    void cancelamentoDeOutraVendaRecusado();
};

void TesteExtratoCancelamento::cancelaEImprime_data() {
    QTest::addColumn<int>("metodo");
    QTest::addColumn<int>("escolha");  // the operator's answer when asked; -2 not asked
    QTest::addColumn<bool>("pdf");
    QTest::newRow("imprimir sem perguntar") << 0 << -2 << true;
    QTest::newRow("perguntado, imprimir") << 2 << int(DestinoExtrato::Imprimir) << true;
    QTest::newRow("perguntado, sem extrato") << 2 << int(DestinoExtrato::Nenhum) << false;
}

void TesteExtratoCancelamento::cancelaEImprime() {
    QFETCH(int, metodo);
    QFETCH(int, escolha);
    QFETCH(bool, pdf);
    auto loja = abreLoja(Motor::Sqlite);
    QVERIFY(loja);
    RelogioFixo relogio;
    emiteEm(*loja, 1, kEmissao);
    const Resultado<DadosExtrato> venda = LeExtratoCFe(xmlDaVenda(*loja));
    QVERIFY2(venda, qPrintable(venda.erro()));

    configuracoes().extrato.metodo = metodo;
    fixaRelogio(kEmissao.addSecs(5 * 60));
    RoteiroInstalado roteiro;
    RoteiroFiscalInstalado fiscal;
    roteiro->espera(mrSim);  // confirmation
    roteiro->espera(mrOk);   // success
    if (escolha != -2) fiscal->esperaExtrato(DestinoExtrato(escolha));
    QVERIFY(CancelarUltimoCFe(*loja->banco, andamentoNulo()));
    QVERIFY(roteiro->verificaSemPendencias());
    QVERIFY(fiscal->verificaSemPendencias());

    // The cancellation CF-e the SAT client saved, found by the sale's key.
    const QByteArray xmlCanc = LocalizaCancelamento(venda->chave, kEmissao.date());
    const Resultado<DadosExtrato> canc = LeCancelamentoCFe(xmlCanc);
    QVERIFY2(canc, qPrintable(canc.erro()));
    QCOMPARE(canc->chaveCancelada, venda->chave);
    const QString caminho = CaminhoExtratoCancelamentoPDF(canc->chave);
    QCOMPARE(QFile::exists(caminho), pdf);
    if (!pdf) return;

    bool ok = false;
    const Leitura l = lePDF(caminho, &ok);
    QVERIFY2(ok, "pdftoppm, zbarimg e pdftotext são necessários");
    // The default width (260 pixels, about 69 mm) puts each key in two symbols of 22 digits.
    QStringList lidos = l.codigos, esperados;
    for (const DadosExtrato* d : {&*venda, &*canc})
        esperados << QStringLiteral("CODE-128:") + d->chave.left(22)
                  << QStringLiteral("CODE-128:") + d->chave.mid(22)
                  << QStringLiteral("QR-Code:") + ConteudoQRCode(*d);
    // Both keys start with the same 22 digits (state, month, store, model), which zbarimg reports
    // once.
    esperados.removeDuplicates();
    lidos.sort();
    esperados.sort();
    QVERIFY2(lidos == esperados, qPrintable(lidos.join(QLatin1Char('\n'))));
    const QString texto = l.texto.simplified();
    for (const QString& t : {QStringLiteral("CANCELAMENTO"),
                             QStringLiteral("DADOS DO CUPOM FISCAL ELETRÔNICO CANCELADO"),
                             QStringLiteral("DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO"),
                             QStringLiteral("Extrato No. 000000"), ChaveEmGrupos(venda->chave),
                             ChaveEmGrupos(canc->chave), QStringLiteral("10/03/2026 - 14:05:00"),
                             QStringLiteral("De Olho na Nota")})
        QVERIFY2(texto.contains(t), qPrintable(t + QStringLiteral("\n") + l.texto));
    // pdftotext reads the spaced banner without its spaces.
    QVERIFY(QString(texto).remove(QLatin1Char(' ')).contains(QStringLiteral("=TESTE=")));

    // Reprinting the cancelled CF-e brings its cancellation extract back.
    QVERIFY(QFile::remove(caminho));
    ImprimeCFe(xmlDaVenda(*loja));
    QVERIFY(QFile::exists(CaminhoExtratoPDF(venda->chave)));
    QVERIFY(QFile::exists(caminho));
}

// A cancellation handed with another sale prints nothing and says why.
void TesteExtratoCancelamento::cancelamentoDeOutraVendaRecusado() {
    auto loja = abreLoja(Motor::Sqlite);
    QVERIFY(loja);
    RelogioFixo relogio;
    emiteEm(*loja, 1, kEmissao);
    const QByteArray primeira = xmlDaVenda(*loja);
    const Resultado<DadosExtrato> venda = LeExtratoCFe(primeira);
    QVERIFY(venda);
    fixaRelogio(kEmissao.addSecs(60));
    {
        RoteiroInstalado roteiro;
        RoteiroFiscalInstalado fiscal;
        roteiro->espera(mrSim);
        roteiro->espera(mrOk);
        fiscal->esperaExtrato(DestinoExtrato::Nenhum);
        QVERIFY(CancelarUltimoCFe(*loja->banco, andamentoNulo()));
    }
    const QByteArray xmlCanc = LocalizaCancelamento(venda->chave, kEmissao.date());
    QVERIFY(!xmlCanc.isEmpty());
    QByteArray outra = primeira;
    outra.replace(venda->chave.toUtf8(), QByteArray(44, '1'));
    RoteiroInstalado roteiro;
    roteiro->espera(mrOk);
    ImprimeCancelamentoCFe(outra, xmlCanc);
    QVERIFY(roteiro->verificaSemPendencias());
    QVERIFY2(textos(*roteiro).first().contains(QStringLiteral(" não o ") + QString(44, '1')),
             qPrintable(textos(*roteiro).first()));
}

// Fonts need a QGuiApplication; no display is needed for PDF output.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TesteExtratoCancelamento teste;
    return QTest::qExec(&teste, argc, argv);
}
#include "tst_extratocancelamento.moc"
