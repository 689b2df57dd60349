// The XML archive filled from TabCFe: byte-for-byte copies, never written twice, the month of
// the emission, "Cancelados" for a cancelled CF-e, and the "Arquivos XML" access rules.
#include "EmissaoTeste.h"
#include "fiscal/ArquivoXML.h"
#include "fiscal/CancelaCFe.h"
#include "frame/Utilitarios.h"
#include "support/AndamentoTeste.h"
#include "support/fiscal/InteracaoFiscalRoteiro.h"

using namespace emissor;
using namespace emissor::teste;

namespace {

// Restores both clocks; the folders opened are the fiscal fake's.
struct Ambiente {
    // Declared after the store in each test, so it is destroyed before the store when the test
    // ends.
    RelogioFixo relogio;
    RoteiroFiscalInstalado fiscal;
};

// The archive as the emission left it is removed: only the export writes now.
void apagaArquivo() {
    // The whole tree of every month goes, so the next ExportaXML has to recreate each file it
    // reports.
    QVERIFY(QDir(ambiente().pastaDados + QStringLiteral("CFe")).removeRecursively());
}

// The month folder with a trailing slash, e.g. pastaDados + "CFe/" + the emitter CNPJ's digits +
// "/2026-03/", ready for a file name to be appended.
QString pastaMes(const QString& mes) {
    return ambiente().pastaDados + QStringLiteral("CFe/") +
           SomenteNumeros(configuracoes().emitente.cnpj) + QLatin1Char('/') + mes +
           QLatin1Char('/');
}

// The bytes an archived copy must hold: the stored XML trimmed, in UTF-8, ending in one CRLF.
QByteArray esperado(LojaComSAT& loja, int pedido) {
    const QSqlRecord r =
        loja.registro(QStringLiteral("select XML from TabCFe where LkEst3a=%1").arg(pedido));
    return r.value(0).toString().trimmed().toUtf8() + "\r\n";
}

// The access key that names the copy as CFe<key>.xml.
QString chave(LojaComSAT& loja, int pedido) {
    return loja.registro(QStringLiteral("select Chave from TabCFe where LkEst3a=%1").arg(pedido))
        .value(0)
        .toString();
}

}  // namespace

// Slots with a _data slot run once per engine from adicionaMotores; falhaDeGravacao runs on SQLite
// only.
class TesteArquivoXML : public QObject {
    Q_OBJECT
private slots:
    void exportaDuasVezes_data() { adicionaMotores(); }
    void exportaDuasVezes();
    void cancelado_data() { adicionaMotores(); }
    void cancelado();
    void doisMeses_data() { adicionaMotores(); }
    void doisMeses();
    void falhaDeGravacao();
    void botao_data() { adicionaMotores(); }
    void botao();
};

void TesteArquivoXML::exportaDuasVezes() {
    QFETCH(Motor, motor);
    auto loja = abreLoja(motor);
    QVERIFY(loja);
    Ambiente amb;
    emiteEm(*loja, 1, QDateTime(QDate(2026, 3, 10), QTime(14, 0)));
    apagaArquivo();
    // Returns how many files it wrote: one here, since the only CF-e lost its copy.
    QCOMPARE(ExportaXML(*loja->banco), 1);
    const QString arquivo = pastaMes(QStringLiteral("2026-03")) + QStringLiteral("CFe") +
                            chave(*loja, 1) + QStringLiteral(".xml");
    QCOMPARE(leArquivo(arquivo), esperado(*loja, 1));
    // Exactly one folder, March's, is recorded as opened by the fiscal fake.
    QCOMPARE(amb.fiscal->pastasAbertas(), QStringList{pastaMes(QStringLiteral("2026-03"))});
    // Overwriting the copy with other bytes tells a rewrite apart from a skip.
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("marca");
    f.close();
    // A copy already present is left as it is, whatever it holds, and is not counted.
    QCOMPARE(ExportaXML(*loja->banco), 0);
    QCOMPARE(leArquivo(arquivo), QByteArray("marca"));
}

void TesteArquivoXML::cancelado() {
    QFETCH(Motor, motor);
    auto loja = abreLoja(motor);
    QVERIFY(loja);
    Ambiente amb;
    // 23:50 on the month's last day; the clock then moves to 00:10 of April, 20 minutes on, inside
    // the cancellation limit.
    const QDateTime emissao(QDate(2026, 3, 31), QTime(23, 50));
    emiteEm(*loja, 1, emissao);
    fixaRelogio(emissao.addSecs(20 * 60));
    {
        RoteiroInstalado roteiro;
        // Confirms the cancellation, then acknowledges the success box.
        roteiro->espera(mrSim);
        roteiro->espera(mrOk);
        amb.fiscal->esperaExtrato(DestinoExtrato::Nenhum);  // the cancellation's extract
        CancelarUltimoCFe(*loja->banco, andamentoNulo());
        QVERIFY(roteiro->verificaSemPendencias());
    }
    apagaArquivo();
    QCOMPARE(ExportaXML(*loja->banco), 1);
    const QString nome = QStringLiteral("CFe") + chave(*loja, 1) + QStringLiteral(".xml");
    // A cancelled CF-e goes to the Cancelados subfolder of its emission month, March, not of the
    // cancellation's month.
    QCOMPARE(leArquivo(pastaMes(QStringLiteral("2026-03")) + QStringLiteral("Cancelados/") + nome),
             esperado(*loja, 1));
    QVERIFY(!QFile::exists(pastaMes(QStringLiteral("2026-03")) + nome));
    // The only folder recorded as opened is April's, although the file lands under March.
    QCOMPARE(amb.fiscal->pastasAbertas(), QStringList{pastaMes(QStringLiteral("2026-04"))});
}

void TesteArquivoXML::doisMeses() {
    QFETCH(Motor, motor);
    auto loja = abreLoja(motor);
    QVERIFY(loja);
    Ambiente amb;
    // Two minutes apart across the month boundary, so the emission time alone decides each folder.
    emiteEm(*loja, 1, QDateTime(QDate(2026, 3, 31), QTime(23, 59)));
    emiteEm(*loja, 2, QDateTime(QDate(2026, 4, 1), QTime(0, 1)));
    const QString marco = pastaMes(QStringLiteral("2026-03")) + QStringLiteral("CFe") +
                          chave(*loja, 1) + QStringLiteral(".xml");
    const QString abril = pastaMes(QStringLiteral("2026-04")) + QStringLiteral("CFe") +
                          chave(*loja, 2) + QStringLiteral(".xml");
    // The emission's own archive copies, then the export's.
    QVERIFY(QFile::exists(marco));
    QVERIFY(QFile::exists(abril));
    apagaArquivo();
    QCOMPARE(ExportaXML(*loja->banco), 2);
    QCOMPARE(leArquivo(marco), esperado(*loja, 1));
    QCOMPARE(leArquivo(abril), esperado(*loja, 2));
    // QDir::Files counts only files, so each month holds exactly its own CF-e and nothing else.
    QCOMPARE(QDir(pastaMes(QStringLiteral("2026-03"))).entryList(QDir::Files).size(), 1);
    QCOMPARE(QDir(pastaMes(QStringLiteral("2026-04"))).entryList(QDir::Files).size(), 1);
}

// A copy that cannot be written is reported and written by the next export; the others go on.
void TesteArquivoXML::falhaDeGravacao() {
    auto loja = abreLoja(Motor::Sqlite);
    QVERIFY(loja);
    Ambiente amb;
    emiteEm(*loja, 1, QDateTime(QDate(2026, 3, 10), QTime(14, 0)));
    emiteEm(*loja, 2, QDateTime(QDate(2026, 4, 10), QTime(14, 0)));
    apagaArquivo();
    // A file where March's folder should be: works even for root, unlike permissions.
    const QString marco = pastaMes(QStringLiteral("2026-03")).chopped(1);
    // The parent is created first so the blocking file sits exactly where the March folder would
    // be made.
    QVERIFY(QDir().mkpath(QFileInfo(marco).absolutePath()));
    QFile bloqueio(marco);
    QVERIFY(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    {
        RoteiroInstalado roteiro;
        roteiro->espera(mrOk);
        // April's copy is written despite March's failure, so the count is 1 and one ERRO box is
        // acknowledged.
        QCOMPARE(ExportaXML(*loja->banco), 1);
        QVERIFY(roteiro->verificaSemPendencias());
        const CaixaMensagem caixa = roteiro->caixas().first();
        QCOMPARE(caixa.titulo, QStringLiteral("ERRO"));
        QVERIFY2(caixa.texto.startsWith(QStringLiteral("Não foi possível gravar 1 arquivo(s) XML")),
                 qPrintable(caixa.texto));
        // The box names the key of the copy that was not written.
        QVERIFY(caixa.texto.contains(chave(*loja, 1)));
    }
    QVERIFY(QFile::exists(pastaMes(QStringLiteral("2026-04")) + QStringLiteral("CFe") +
                          chave(*loja, 2) + QStringLiteral(".xml")));
    // With the block gone the failed copy is still pending: the next export writes it alone, as
    // April's is already there.
    QVERIFY(QFile::remove(marco));
    QCOMPARE(ExportaXML(*loja->banco), 1);
    QCOMPARE(leArquivo(pastaMes(QStringLiteral("2026-03")) + QStringLiteral("CFe") +
                       chave(*loja, 1) + QStringLiteral(".xml")),
             esperado(*loja, 1));
}

void TesteArquivoXML::botao() {
    QFETCH(Motor, motor);
    auto loja = abreLoja(motor);
    QVERIFY(loja);
    Ambiente amb;
    // No CF-e exists yet for the first call.
    fixaRelogio(QDateTime(QDate(2026, 3, 10), QTime(14, 0)));
    AndamentoGravado ev;
    // A reference into ev's details, cleared before the third call so only that call's lines are
    // compared.
    QStringList& painel1 = ev.detalhes;
    {
        RoteiroInstalado roteiro;
        roteiro->espera(mrOk);
        // With no CF-e emitted the option only shows that message.
        ArquivosXML(*loja->banco, ev);
        QVERIFY(roteiro->verificaSemPendencias());
        QCOMPARE(textos(*roteiro),
                 QStringList{QStringLiteral("Não foram emitidos Cupons Fiscais Eletrônicos.")});
    }
    emiteEm(*loja, 1, QDateTime(QDate(2026, 3, 10), QTime(14, 0)));
    apagaArquivo();
    // Level 1 is refused even with a CF-e to archive.
    sessao().usuario.nivel = 1;
    {
        RoteiroInstalado roteiro;
        roteiro->espera(mrOk);
        ArquivosXML(*loja->banco, ev);
        QVERIFY(roteiro->verificaSemPendencias());
        QCOMPARE(textos(*roteiro),
                 QStringList{QStringLiteral("Você não pode acessar esta opção do sistema.")});
    }
    sessao().usuario.nivel = 2;
    painel1.clear();
    RoteiroInstalado roteiro;
    // Answers the option box with choice 1; the script records the request for the checks below.
    roteiro->esperaOpcao(1);
    ArquivosXML(*loja->banco, ev);
    QVERIFY(roteiro->verificaSemPendencias());
    const PedidoSelOpcao p = roteiro->pedidosSelOpcao().first();
    QCOMPARE(p.tituloJanela, QStringLiteral("Arquivos XML"));
    QCOMPARE(p.tituloGrupo, QStringLiteral(" O que deseja fazer? "));
    QCOMPARE(p.largura, 300);
    QVERIFY(p.desabilitadas.isEmpty());  // both ways are offered
    QCOMPARE(p.opcoes, (QStringList{QStringLiteral("&Enviar arquivos XML para o contador"),
                                    QStringLiteral("&Abrir a pasta onde estão os arquivos XML")}));
    // The archive removed above exists again after the call.
    QVERIFY(QFile::exists(pastaMes(QStringLiteral("2026-03")) + QStringLiteral("CFe") +
                          chave(*loja, 1) + QStringLiteral(".xml")));
    // Three lines: the wait message, one progress line per CF-e checked, then an empty string.
    QCOMPARE(painel1,
             (QStringList{QStringLiteral("Aguarde..."),
                          QStringLiteral("Aguarde, verificando registro 1 de 1..."), QString()}));
}

QTEST_GUILESS_MAIN(TesteArquivoXML)
#include "tst_arquivoxml.moc"
