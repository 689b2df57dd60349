// The extract on a printer after a real emission and on a reprint: the print dialog driven
// offscreen (confirmed or cancelled), the printer being a PDF file so what was printed can be read.
#include "fiscal/ChamadaExterna.h"
#include "fiscal/EmissaoTeste.h"
#include "fiscal/ui/ImpressoraExtratoQt.h"
#include "frame/ui/DirigeModal.h"
#include "support/fiscal/InteracaoFiscalRoteiro.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>

using namespace emissor;
using namespace emissor::teste;

namespace {

enum class Dialogo { Ausente, Confirmado, Cancelado };

// What a print job left on its PDF printer: its text, or nothing when it was not printed.
QString textoImpresso(const QString& arquivo) {
    if (!QFile::exists(arquivo)) return {};
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    if (!p.waitForFinished(60000)) qWarning("pdftotext não executou (instale poppler-utils)");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The printer the window installs, writing to `arquivo`, with the dialog driven as asked.
struct ImpressoraDeTeste {
    QString arquivo;
    Dialogo dialogo;
    std::shared_ptr<::teste::Conducao> conducao;
    RoteiroFiscalInstalado fiscal;

    void instala() {
        fiscal->defineImpressora([this](const ExtratoCFe& extrato) {
            QPrinter impressora(QPrinter::HighResolution);
            impressora.setOutputFormat(QPrinter::PdfFormat);
            impressora.setOutputFileName(arquivo);
            if (dialogo != Dialogo::Ausente)
                conducao = ::teste::quandoModal<QPrintDialog>([this](QPrintDialog* d) {
                    dialogo == Dialogo::Confirmado ? d->accept() : d->reject();
                });
            return ImprimeExtratoEm(extrato, impressora, dialogo != Dialogo::Ausente);
        });
    }
};

QString chaveEmGrupos(LojaComSAT& loja, int pedido) {
    const QSqlRecord r =
        loja.registro(QStringLiteral("select Chave from TabCFe where LkEst3a=%1").arg(pedido));
    return ChaveEmGrupos(r.value(0).toString());
}

}  // namespace

class TesteImpressaoExtrato : public QObject {
    Q_OBJECT
private slots:
    void emissaoImprime_data();
    void emissaoImprime();
    void reimpressaoDoCFeGuardado();
    void semImpressoraGravaPDFEAvisa();
    void extratoAusenteRefeito_data();
    void extratoAusenteRefeito();
    void discoCheioNaoGravaExtrato();
};

void TesteImpressaoExtrato::emissaoImprime_data() {
    QTest::addColumn<Dialogo>("dialogo");
    QTest::addColumn<bool>("gravarPDF");
    QTest::newRow("impressora padrão, sem diálogo") << Dialogo::Ausente << false;
    QTest::newRow("diálogo confirmado") << Dialogo::Confirmado << false;
    QTest::newRow("diálogo cancelado") << Dialogo::Cancelado << false;
    QTest::newRow("GravarPDF: impressora ignorada") << Dialogo::Confirmado << true;
}

// Cancelling the dialog prints nothing, writes no PDF either, and the emission ends normally.
// With GravarPDF the printer is not even offered: the PDF is written in the data root.
void TesteImpressaoExtrato::emissaoImprime() {
    QFETCH(Dialogo, dialogo);
    QFETCH(bool, gravarPDF);
    auto loja = abreLoja(Motor::Sqlite);
    QVERIFY(loja);
    configuracoes().extrato.gravarPDF = gravarPDF;
    ImpressoraDeTeste impressora{
        loja->log.pasta() + QStringLiteral("/impresso.pdf"), dialogo, {}, {}};
    impressora.instala();
    RoteiroInstalado roteiro;
    roteiro->espera(mrSim);
    roteiro->espera(mrOk);
    impressora.fiscal->esperaExtrato(DestinoExtrato::Imprimir);
    QCOMPARE(emitePedido(*loja->banco, 1), DesfechoEmissao::Emitido);
    QVERIFY(roteiro->verificaSemPendencias());
    const QString impresso = textoImpresso(impressora.arquivo);
    const QString chave = chaveEmGrupos(*loja, 1);
    QCOMPARE(chave.size(), 54);
    const QDir extratos(ambiente().pastaDados + QStringLiteral("VIz.uvu/Extratos"));
    if (gravarPDF) {
        QVERIFY(!impressora.conducao);
        QVERIFY(impresso.isEmpty());
        QCOMPARE(extratos.entryList(QDir::Files).size(), 1);
        return;
    }
    if (dialogo != Dialogo::Ausente) {
        QVERIFY(impressora.conducao && impressora.conducao->executada);
        QVERIFY(!impressora.conducao->forcada);
    }
    if (dialogo == Dialogo::Cancelado) {
        QVERIFY(impresso.isEmpty());
        QVERIFY(loja->log.mensagens()
                    .join(QLatin1Char('\n'))
                    .contains(QStringLiteral("Impressão do extrato cancelada")));
    } else {
        QVERIFY2(impresso.contains(chave), qPrintable(impresso.right(500)));
    }
    QVERIFY(extratos.isEmpty());
    QCOMPARE(loja->linhas(QStringLiteral("select count(*) from TabCFe where not Emitido is null")),
             1);
}

// "Deseja imprimir este cupom fiscal?" on an issued order prints the CF-e kept in TabCFe.
void TesteImpressaoExtrato::reimpressaoDoCFeGuardado() {
    auto loja = abreLoja(Motor::Sqlite);
    QVERIFY(loja);
    emiteConfirmado(*loja->banco, 1);
    ImpressoraDeTeste impressora{
        loja->log.pasta() + QStringLiteral("/reimpresso.pdf"), Dialogo::Confirmado, {}, {}};
    impressora.instala();
    QVERIFY(!QFile::exists(impressora.arquivo));
    RoteiroInstalado roteiro;
    roteiro->espera(mrOk);   // already issued
    roteiro->espera(mrSim);  // reprint
    QCOMPARE(emitePedido(*loja->banco, 1), DesfechoEmissao::JaEmitido);
    QVERIFY(roteiro->verificaSemPendencias());
    const QString impresso = textoImpresso(impressora.arquivo);
    QVERIFY2(impresso.contains(chaveEmGrupos(*loja, 1)), qPrintable(impresso.right(500)));
    QCOMPARE(loja->linhas(QStringLiteral("select count(*) from TabCFe")), 1);
}

// The window's printer finds none: the extract goes to PDF and the operator is told where.
void TesteImpressaoExtrato::semImpressoraGravaPDFEAvisa() {
    auto loja = abreLoja(Motor::Sqlite);
    QVERIFY(loja);
    RoteiroFiscalInstalado fiscal;
    fiscal->defineImpressora([](const ExtratoCFe&) { return ResultadoImpressora::SemImpressora; });
    RoteiroInstalado roteiro;
    roteiro->espera(mrSim);
    roteiro->espera(mrOk);
    fiscal->esperaExtrato(DestinoExtrato::Imprimir);
    roteiro->espera(mrOk);  // where the PDF went
    QCOMPARE(emitePedido(*loja->banco, 1), DesfechoEmissao::Emitido);
    QVERIFY(roteiro->verificaSemPendencias());
    const QString chave = loja->registro(QStringLiteral("select Chave from TabCFe where LkEst3a=1"))
                              .value(0)
                              .toString();
    const QString pdf = CaminhoExtratoPDF(chave);
    QVERIFY(QFile::exists(pdf));
    QVERIFY2(textos(*roteiro).last().endsWith(pdf), qPrintable(textos(*roteiro).last()));
    QCOMPARE(ArquivosCFeDoPedido(*loja->banco, 1).extrato, pdf);  // what the external call prints
}

void TesteImpressaoExtrato::extratoAusenteRefeito_data() {
    QTest::addColumn<bool>("vazio");  // a 0-byte file left by a full disk, or no file at all
    QTest::newRow("apagado") << false;
    QTest::newRow("vazio") << true;
}

// The external call's report finds the extract drawn again from the stored CF-e, and says
// which order it took when none was given.
void TesteImpressaoExtrato::extratoAusenteRefeito() {
    QFETCH(bool, vazio);
    auto loja = abreLoja(Motor::Sqlite);
    QVERIFY(loja);
    emiteConfirmado(*loja->banco, 1);
    const QString chave = loja->registro(QStringLiteral("select Chave from TabCFe where LkEst3a=1"))
                              .value(0)
                              .toString();
    const QString pdf = CaminhoExtratoPDF(chave);
    QFile::remove(pdf);
    if (vazio) {
        QVERIFY(QDir().mkpath(QFileInfo(pdf).path()));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QStringList linhas = RelatorioChamadaExterna(*loja->banco, 0, 1, true);
    QCOMPARE(linhas.size(), 3);
    QCOMPARE(linhas.at(0),
             QStringLiteral("Pedido escolhido: 1 (o mais recente aguardando emissão)"));
    QVERIFY2(linhas.at(1).startsWith(QStringLiteral("XML do CF-e: /")), qPrintable(linhas.at(1)));
    QVERIFY(linhas.at(1).endsWith(QStringLiteral("CFe") + chave + QStringLiteral(".xml")));
    QCOMPARE(linhas.at(2), QStringLiteral("Extrato do CF-e (PDF): ") + pdf);
    QVERIFY(QFileInfo(pdf).size() > 0);
    QVERIFY(textoImpresso(pdf).contains(chaveEmGrupos(*loja, 1)));
    for (const QString& l : linhas)
        QVERIFY(loja->log.mensagens().contains(QStringLiteral("Chamada externa: ") + l));
}

// A write that fails for want of space (/dev/full answers every write so) leaves a 0-byte
// file behind the PDF writer's back: the extract is not reported as written.
void TesteImpressaoExtrato::discoCheioNaoGravaExtrato() {
    auto loja = abreLoja(Motor::Sqlite);
    QVERIFY(loja);
    emiteConfirmado(*loja->banco, 1);
    const Resultado<DadosExtrato> lido =
        LeExtratoCFe(RegistroCFe(*loja->banco).XMLEmitidoDoPedido(1));
    QVERIFY2(lido, qPrintable(lido.erro()));
    const ExtratoCFe extrato(*lido, FormaExtrato::Completo, PapelExtrato{});
    const QString cheio = QStringLiteral("/dev/full");
    QVERIFY(QFileInfo::exists(cheio));
    const Resultado<void> gravado = GravaExtratoPDF(extrato, cheio);
    QVERIFY(!gravado);
    QVERIFY2(gravado.erro().contains(QStringLiteral("arquivo vazio")), qPrintable(gravado.erro()));
    QVERIFY(QFileInfo::exists(cheio));  // a device is never removed
    // The same extract to an ordinary file is written.
    const QString normal = loja->log.pasta() + QStringLiteral("/extrato.pdf");
    QVERIFY(GravaExtratoPDF(extrato, normal));
    QVERIFY(QFileInfo(normal).size() > 0);
}

QTEST_MAIN(TesteImpressaoExtrato)
#include "tst_impressaoextrato.moc"
