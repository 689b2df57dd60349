/*
 * Tests the SAT set-up: the manufacturer table, how library names and paths map to this platform,
 * finding a default library, copying libraries into the program folder, locating each
 * manufacturer's library, the once-a-day layout-version check, filling ConfiguracaoSAT, and the
 * gate that requires configuration before emission. Every test builds a Bancada first: it resets
 * the global context and settings, fixes the clock at kAgora, and points the data, program and
 * program-files folders at fresh temporary folders, with the ini file under the data root. Its
 * destructor undoes all of this, so tests do not leak state into one another. Message boxes and
 * the configuration screen are scripted through RoteiroInstalado and RoteiroFiscalInstalado, whose
 * pending checks close each test.
 */
#include "config/AcessoConfiguracoes.h"
#include "config/Configuracoes.h"
#include "fiscal/ConfiguraSAT.h"
#include "fiscal/FabricantesSAT.h"
#include "fiscal/LocalizaDLLSAT.h"
#include "fiscal/VersaoLayoutSAT.h"
#include "frame/ContextoAplicacao.h"
#include "frame/Relogio.h"
#include "platform/Cp1252.h"
#include "support/InteracaoRoteiro.h"
#include "support/LogTeste.h"
#include "support/fiscal/InteracaoFiscalRoteiro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

using namespace emissor;
using namespace emissor::teste;

// Lets ConvencaoChamadaSAT be used as a QTest column type.
Q_DECLARE_METATYPE(emissor::ConvencaoChamadaSAT)

namespace {

// The fixed "now" of every test. Its day decides whether the layout check is due, and its month
// names the final XML folder.
const QDateTime kAgora(QDate(2026, 3, 10), QTime(10, 0));

// A data root (the log's), a program folder and two program-files folders, all temporary,
// and the context pointing at them.
struct Bancada {
    // The log's own folder becomes the data root, so files written under pastaDados land inside
    // the test log's folder.
    LogTeste log;
    QTemporaryDir raiz;

    // The context and settings are reset before the environment is filled in, or the reset would
    // wipe the paths just set. The VIz.uvu folder is created before the ini file object that lives
    // in it.
    Bancada() {
        reiniciaContexto();
        reiniciaConfiguracoes();
        defineRelogio([] { return kAgora; });
        ambiente().pastaDados = log.pasta() + QLatin1Char('/');
        ambiente().pastaPrograma = pasta(QStringLiteral("prog/"));
        ambiente().pastaProgramFiles = pasta(QStringLiteral("pf/"));
        ambiente().pastaProgramFilesX86 = pasta(QStringLiteral("pf86/"));
        ambiente().pastaXML = ambiente().pastaDados + QStringLiteral("VIz.uvu/XML/");
        QDir().mkpath(ambiente().pastaDados + QStringLiteral("VIz.uvu"));
        ambiente().iniConfig = std::make_unique<ArquivoIni>(
            ambiente().pastaDados + QStringLiteral("VIz.uvu/CFe.Config.ini"), true);
    }
    // Clearing the clock with an empty function and resetting again leaves nothing for the next
    // test.
    ~Bancada() {
        defineRelogio({});
        reiniciaContexto();
        reiniciaConfiguracoes();
    }
    QString caminho(const QString& relativo) const { return raiz.filePath(relativo); }
    // Creates the folder first, so callers get a path that already exists.
    QString pasta(const QString& relativo) const {
        QDir().mkpath(caminho(relativo));
        return caminho(relativo);
    }
    // Also creates any missing parent folders. The default content "x" is what the copy checks
    // look for in the program folder. Because QVERIFY returns from this void helper, a failed
    // write is reported but the caller goes on.
    void cria(const QString& relativo, const QByteArray& conteudo = "x") const {
        QDir().mkpath(QFileInfo(caminho(relativo)).path());
        QFile f(caminho(relativo));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(conteudo) == conteudo.size());
    }
    // A missing file reads as empty, the same as an empty file.
    QByteArray conteudo(const QString& relativo) const {
        QFile f(caminho(relativo));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Reads the DLL key of the SAT section, empty when the key was never written.
    QString dllGravada() const {
        return ambiente().iniConfig->ReadString(QStringLiteral("SAT"), QStringLiteral("DLL"),
                                                QString());
    }
};

// Returns to the original working folder at the end of the test.
struct PastaDeTrabalho {
    // The default member initializer runs before the constructor body, so the folder recorded is
    // the one in force before the change.
    QString anterior = QDir::currentPath();
    explicit PastaDeTrabalho(const QString& pasta) { QDir::setCurrent(pasta); }
    ~PastaDeTrabalho() { QDir::setCurrent(anterior); }
};

// A complete SAT and emitter, with the emission marked configured.
void configuraEmissao() {
    TConfiguracoes& cfg = configuracoes();
    cfg.sat.codAtivacao = QStringLiteral("códigoSAT1");
    cfg.sat.codVinc = kSignACTeste;
    cfg.sat.fabricante = 1;
    cfg.sat.dll = QStringLiteral("/opt/dimep/libdllsat.so");
    cfg.sat.pagCod = 1252;
    cfg.sat.versaoDadosEnt = 0.08;
    cfg.emitente.cnpj = QStringLiteral("08723218000186");
    cfg.emitente.inscEst = QStringLiteral("149626224113");
    ambiente().regime = RegimeTributario::Normal;
    execucao().emissaoConfigurada = true;
}

}  // namespace

class TesteConfigSAT : public QObject {
    Q_OBJECT
private slots:
    void fabricantes_data();
    void fabricantes();
    void tabelaDeArquivos();
    void nomeBiblioteca_data();
    void nomeBiblioteca();
    void bibliotecaPadrao_data();
    void bibliotecaPadrao();
    void copiaArquivoDLL_data();
    void copiaArquivoDLL();
    void localizaDLLSAT_data();
    void localizaDLLSAT();
    void bematechSubstituiXML();
    void layoutDevido_data();
    void layoutDevido();
    void verificaLayout_data();
    void verificaLayout();
    void configuraACBrSAT_data();
    void configuraACBrSAT();
    void configuraSemEmissao();
    void configuraComErro();
    void verificaConfiguracao_data();
    void verificaConfiguracao();
};

void TesteConfigSAT::fabricantes_data() {
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<ConvencaoChamadaSAT>("convencao");
    using enum ConvencaoChamadaSAT;
    // Numbers 0 and 14 lie outside the table and must give an empty name and the Stdcall
    // convention.
    const QList<std::tuple<int, const char*, ConvencaoChamadaSAT>> esperados{
        {0, "", Stdcall},        {1, "Dimep", Stdcall},      {2, "Sweda", Stdcall},
        {3, "Tanca", Stdcall},   {4, "Gertec/Epson", Cdecl}, {5, "Urano", Stdcall},
        {6, "Elgin", Stdcall},   {7, "Bematech", Stdcall},   {8, "Kryptus", Cdecl},
        {9, "Nitere", Stdcall},  {10, "Daruma", Stdcall},    {11, "Control iD", Cdecl},
        {12, "Jetway", Stdcall}, {13, "Simulador", Cdecl},   {14, "", Stdcall}};
    for (const auto& [n, nome, conv] : esperados)
        QTest::addRow("%d", n) << n << QString::fromUtf8(nome) << conv;
}

void TesteConfigSAT::fabricantes() {
    QFETCH(int, numero);
    QTEST(NomeFabricanteSAT(numero), "nome");
    QTEST(ConvencaoFabricanteSAT(numero), "convencao");
    // The table has 13 entries and ends with the simulator. The same check repeats in every row.
    QCOMPARE(fabricantesSAT().size(), size_t(13));
    QCOMPARE(fabricantesSAT().back().numero, kFabricanteSimulador);
}

// Every library of the table follows the one naming rule.
void TesteConfigSAT::tabelaDeArquivos() {
    // The table's platform name must match what the general conversion gives for its Windows name.
    // Entries ending in .xml are settings files, so the library naming rule is checked only for
    // the others.
    for (const NomeArquivoSAT& a : arquivosSAT()) {
        const QString windows = QString::fromUtf8(a.windows);
        const QString plataforma = QString::fromUtf8(a.plataforma);
        QCOMPARE(NomeBibliotecaPlataforma(windows), plataforma);
        if (!windows.endsWith(QLatin1String(".xml")))
            QCOMPARE(RegraNomeBiblioteca(windows), plataforma);
    }
}

// The rows show the rule: drop a ".dll" suffix in any case, add "lib" unless the name already
// starts with it, append ".so", and keep the rest of the name's case. Names already in platform
// form and non-library files pass unchanged.
void TesteConfigSAT::nomeBiblioteca_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("plataforma");
    QTest::newRow("com .dll") << "dllsat.dll"
                              << "libdllsat.so";
    QTest::newRow("sem .dll") << "dllsat"
                              << "libdllsat.so";
    QTest::newRow("maiusculas do Windows") << "DLLSAT.DLL"
                                           << "libdllsat.so";
    QTest::newRow("ja comeca com lib") << "libxml2"
                                       << "libxml2.so";
    QTest::newRow("caixa mantida") << "Qt5Core"
                                   << "libQt5Core.so";
    QTest::newRow("fora da tabela") << "OutraSAT.dll"
                                    << "libOutraSAT.so";
    QTest::newRow("ja da plataforma") << "libsatsim.so"
                                      << "libsatsim.so";
    QTest::newRow("nao biblioteca") << "BemaSAT.xml"
                                    << "BemaSAT.xml";
    // Path constants go through the path conversion, which keeps a leading blank of a folder name
    // and turns backslashes into slashes.
    QTest::newRow("caminho Dimep, branco inicial mantido")
        << kCaminhoDimep << " D_SAT-MANAGER/libdllsat.so";
    QTest::newRow("caminho Sweda")
        << kCaminhoSweda << "Sweda Informática Ltda/Ativação SAT Sweda/libSATDLL.so";
    QTest::newRow("pasta Elgin") << kPastaElgin << "ELGIN/SW Ativação Linker/";
}

void TesteConfigSAT::nomeBiblioteca() {
    QFETCH(QString, nome);
    // A backslash marks a Windows path, which takes the path conversion instead of the name
    // conversion.
    QTEST(
        nome.contains(QLatin1Char('\\')) ? CaminhoPlataforma(nome) : NomeBibliotecaPlataforma(nome),
        "plataforma");
}

// Files are created relative to the bench root. Only the 32-bit program-files folder (pf86)
// counts, and the first path only with its leading blank. When both libraries exist, manufacturer
// 1 wins even though it was created second, so the order is the detection's own. Nothing found
// gives manufacturer 0 and a null path.
void TesteConfigSAT::bibliotecaPadrao_data() {
    QTest::addColumn<QStringList>("arquivos");
    QTest::addColumn<int>("fabricante");
    QTest::addColumn<QString>("caminho");
    const QString dimep = QStringLiteral("pf86/ D_SAT-MANAGER/libdllsat.so");
    const QString sweda =
        QStringLiteral("pf86/Sweda Informática Ltda/Ativação SAT Sweda/libSATDLL.so");
    QTest::newRow("nenhuma") << QStringList{} << 0 << "";
    QTest::newRow("Dimep") << QStringList{dimep} << 1 << dimep;
    QTest::newRow("Sweda") << QStringList{sweda} << 2 << sweda;
    QTest::newRow("as duas: Dimep primeiro") << QStringList{sweda, dimep} << 1 << dimep;
    QTest::newRow("Dimep sem o branco nao conta")
        << QStringList{"pf86/D_SAT-MANAGER/libdllsat.so"} << 0 << "";
    QTest::newRow("so em program files de 64 bits")
        << QStringList{"pf/ D_SAT-MANAGER/libdllsat.so"} << 0 << "";
}

void TesteConfigSAT::bibliotecaPadrao() {
    QFETCH(QStringList, arquivos);
    QFETCH(QString, caminho);
    Bancada b;
    for (const QString& a : arquivos) b.cria(a);
    const BibliotecaPadraoSAT padrao = DetectaBibliotecaPadraoSAT();
    QTEST(padrao.fabricante, "fabricante");
    // An expected path is made absolute under the bench root, while an empty one must come back as
    // a null QString.
    QCOMPARE(padrao.caminho, caminho.isEmpty() ? QString() : b.caminho(caminho));
}

void TesteConfigSAT::copiaArquivoDLL_data() {
    QTest::addColumn<bool>("origem");
    QTest::addColumn<bool>("destino");
    QTest::addColumn<bool>("pastaDeTrabalho");
    QTest::addColumn<bool>("copiou");
    QTest::newRow("copia") << true << false << false << true;
    QTest::newRow("sem origem") << false << false << false << false;
    QTest::newRow("destino ja tem") << true << true << false << false;
    QTest::newRow("so a pasta de trabalho tem") << true << false << true << true;
}

// The program folder decides whether a copy is needed, whatever the working folder holds.
void TesteConfigSAT::copiaArquivoDLL() {
    QFETCH(bool, origem);
    QFETCH(bool, destino);
    QFETCH(bool, pastaDeTrabalho);
    QFETCH(bool, copiou);
    Bancada b;
    // Each copy holds different content, so the program folder's file afterwards shows which copy,
    // if any, got there.
    if (origem) b.cria(QStringLiteral("fab/libzlib.so"), "da origem");
    if (destino) b.cria(QStringLiteral("prog/libzlib.so"), "anterior");
    if (pastaDeTrabalho) b.cria(QStringLiteral("trabalho/libzlib.so"), "outra");
    // The working folder is moved to "trabalho", so a library there must neither stop a copy nor
    // count as the destination.
    PastaDeTrabalho trabalho(b.pasta(QStringLiteral("trabalho")));

    // The bare name "zlib" becomes libzlib.so on this platform. True is returned only when a copy
    // happened, and an existing file in the program folder is never overwritten.
    QCOMPARE(CopiaArquivoDLL(QStringLiteral("zlib"), b.caminho(QStringLiteral("fab"))), copiou);
    // After a copy the source content is expected, otherwise the earlier content if there was one,
    // otherwise empty because the file is absent.
    const QByteArray esperado = copiou ? "da origem" : destino ? "anterior" : "";
    QCOMPARE(b.conteudo(QStringLiteral("prog/libzlib.so")), esperado);
    const QStringList m = b.log.mensagens();
    // Both log lines are written only when a copy takes place.
    QCOMPARE(m.contains(QStringLiteral("Copiando arquivo ") +
                        b.caminho(QStringLiteral("fab/libzlib.so")) + QStringLiteral(" para ") +
                        ambiente().pastaPrograma),
             copiou);
    QCOMPARE(m.contains(QStringLiteral("Arquivo libzlib.so foi copiado com sucesso.")), copiou);
}

void TesteConfigSAT::localizaDLLSAT_data() {
    QTest::addColumn<int>("fabricante");
    QTest::addColumn<QString>("dll");
    QTest::addColumn<QStringList>("arquivos");
    QTest::addColumn<QString>("dllFinal");
    QTest::addColumn<QStringList>("copiados");
    QTest::addColumn<QStringList>("naoCopiados");
    const QString elgin = QStringLiteral("ELGIN/SW Ativação Linker/");
    // The library path is given, so the library and its companion libraries are copied into the
    // program folder and the setting points there.
    QTest::newRow("Dimep com caminho")
        << 1 << "fab/libdllsat.so"
        << QStringList{"fab/libdllsat.so", "fab/libzlib.so", "fab/libxml2.so",
                       "fab/libdiscoverysat.so"}
        << "prog/libdllsat.so"
        << QStringList{"libdllsat.so", "libzlib.so", "libxml2.so", "libdiscoverysat.so"}
        << QStringList{};
    // Manufacturer 2's companions are copied except libxml2, which stays behind even though the
    // source folder has it.
    QTest::newRow("Sweda sem libxml2")
        << 2 << "fab/libSATDLL.so"
        << QStringList{"fab/libSATDLL.so", "fab/libxml2.so", "fab/libiconv.so"}
        << "prog/libSATDLL.so" << QStringList{"libSATDLL.so", "libiconv.so"}
        << QStringList{"libxml2.so"};
    QTest::newRow("Urano") << 5 << "fab/libsat.so"
                           << QStringList{"fab/libsat.so", "fab/libzlib1.so"} << "prog/libsat.so"
                           << QStringList{"libsat.so", "libzlib1.so"} << QStringList{};
    // When the program folder already holds the library, nothing is copied and the configured path
    // stays as it was.
    QTest::newRow("Dimep ja no programa: caminho mantido")
        << 1 << "fab/libdllsat.so" << QStringList{"fab/libdllsat.so", "prog/libdllsat.so"}
        << "fab/libdllsat.so" << QStringList{} << QStringList{};
    // Manufacturer 3 copies nothing, neither the library nor its companion, and keeps the given
    // path.
    QTest::newRow("Tanca nada copia")
        << 3 << "fab/libtanca.so" << QStringList{"fab/libtanca.so", "fab/libzlib.so"}
        << "fab/libtanca.so" << QStringList{} << QStringList{"libtanca.so", "libzlib.so"};
    // With no path given, manufacturer 6's library is found in either program-files folder under
    // its fixed subfolder and copied with its companions.
    QTest::newRow("Elgin em program files")
        << 6 << ""
        << QStringList{"pf/" + elgin + "libdllsat.so", "pf/" + elgin + "libQt5Core.so",
                       "pf/" + elgin + "libquazip.so"}
        << "prog/libdllsat.so" << QStringList{"libdllsat.so", "libQt5Core.so", "libquazip.so"}
        << QStringList{};
    QTest::newRow("Elgin em x86") << 6 << "" << QStringList{"pf86/" + elgin + "libdllsat.so"}
                                  << "prog/libdllsat.so" << QStringList{"libdllsat.so"}
                                  << QStringList{};
    QTest::newRow("Elgin ausente")
        << 6 << "" << QStringList{} << "" << QStringList{} << QStringList{"libdllsat.so"};
    // The simulator's library is looked for only in the program folder and is never copied.
    QTest::newRow("Simulador") << kFabricanteSimulador << "" << QStringList{"prog/libsatsim.so"}
                               << "prog/libsatsim.so" << QStringList{} << QStringList{};
    QTest::newRow("Simulador ausente") << kFabricanteSimulador << "" << QStringList{} << ""
                                       << QStringList{} << QStringList{"libsatsim.so"};
    // Without a manufacturer nothing is searched, even with a library in program files.
    QTest::newRow("sem fabricante") << 0 << "" << QStringList{"pf/" + elgin + "libdllsat.so"} << ""
                                    << QStringList{} << QStringList{"libdllsat.so"};
}

void TesteConfigSAT::localizaDLLSAT() {
    QFETCH(int, fabricante);
    QFETCH(QString, dll);
    QFETCH(QStringList, arquivos);
    QFETCH(QString, dllFinal);
    QFETCH(QStringList, copiados);
    QFETCH(QStringList, naoCopiados);
    Bancada b;
    for (const QString& a : arquivos) b.cria(a);
    configuracoes().sat.fabricante = fabricante;
    // An empty row value leaves the setting null rather than the bench root.
    configuracoes().sat.dll = dll.isEmpty() ? QString() : b.caminho(dll);

    LocalizaDLLSAT();
    const QString esperada = dllFinal.isEmpty() ? QString() : b.caminho(dllFinal);
    QCOMPARE(configuracoes().sat.dll, esperada);
    // The ini DLL key is written only when the path changed. When the path stays the same,
    // including when both are empty, the key is not written.
    QCOMPARE(b.dllGravada(), dllFinal == dll ? QString() : esperada);
    for (const QString& c : copiados)
        QVERIFY2(b.conteudo(QStringLiteral("prog/") + c) == "x", qPrintable(c));
    for (const QString& c : naoCopiados)
        QVERIFY2(!QFileInfo::exists(b.caminho(QStringLiteral("prog/") + c)), qPrintable(c));
}

// Bematech's settings file replaces the older copy; the library's path is written.
void TesteConfigSAT::bematechSubstituiXML() {
    Bancada b;
    const QString pasta =
        QStringLiteral("pf/Bematech/ActivationSoftwarePackage/ActivationSoftware/");
    b.cria(pasta + QStringLiteral("libBemaSAT.so"));
    b.cria(pasta + QStringLiteral("BemaSAT.xml"), "novo");
    b.cria(QStringLiteral("prog/BemaSAT.xml"), "velho");
    // The manufacturer whose folder is created above.
    configuracoes().sat.fabricante = 7;

    LocalizaDLLSAT();
    QCOMPARE(configuracoes().sat.dll, b.caminho(QStringLiteral("prog/libBemaSAT.so")));
    QCOMPARE(b.dllGravada(), configuracoes().sat.dll);
    // The settings file from the manufacturer's folder overwrites the one already in the program
    // folder, unlike the library copy in copiaArquivoDLL.
    QCOMPARE(b.conteudo(QStringLiteral("prog/BemaSAT.xml")), QByteArray("novo"));
}

// The check is due when no date was recorded, when the recorded day differs from the clock's day,
// or when the date cannot be read, which also logs an error. A version of zero is never due.
void TesteConfigSAT::layoutDevido_data() {
    QTest::addColumn<double>("versao");
    QTest::addColumn<QString>("ultima");
    QTest::addColumn<bool>("devida");
    QTest::addColumn<bool>("erroLeitura");
    QTest::newRow("nunca feita") << 0.07 << QString() << true << false;
    QTest::newRow("feita hoje") << 0.07 << "10/03/2026" << false << false;
    QTest::newRow("feita ontem") << 0.07 << "09/03/2026" << true << false;
    QTest::newRow("data ilegivel") << 0.07 << "xx/03/2026" << true << true;
    QTest::newRow("sem versao") << 0.0 << QString() << false << false;
}

void TesteConfigSAT::layoutDevido() {
    QFETCH(double, versao);
    QFETCH(QString, ultima);
    QFETCH(bool, erroLeitura);
    Bancada b;
    configuracoes().sat.versaoDadosEnt = versao;
    // A null value leaves the key out of the ini entirely, which is distinct from writing an empty
    // text.
    if (!ultima.isNull())
        ambiente().iniConfig->WriteString(QStringLiteral("SAT"), QStringLiteral("UltVerifLayout"),
                                          ultima);
    QTEST(VerificacaoLayoutDevida(), "devida");
    // The error line must quote both the ini path and the unreadable text.
    QCOMPARE(b.log.mensagens().contains(
                 QStringLiteral("Erro ao ler ") + ambiente().iniConfig->caminho() +
                 QStringLiteral(" - Mensagem de erro: 'xx/03/2026' não é uma data válida")),
             erroLeitura);
}

// Only return code 10000 with a readable version counts. The version text is trimmed and read with
// a dot, and a changed version is written to the ini with a decimal comma, as noArquivo shows.
// "registrou" means the day of the check is recorded. A call that throws is logged with the
// command name and the exception text.
void TesteConfigSAT::verificaLayout_data() {
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("verLayout");
    QTest::addColumn<bool>("falha");
    QTest::addColumn<bool>("registrou");
    QTest::addColumn<double>("versao");
    QTest::addColumn<QString>("noArquivo");
    QTest::addColumn<QString>("linhaLog");
    QTest::newRow("versao nova") << 10000 << " 00.08 " << false << true << 0.08 << "0,08"
                                 << "Versão de layout retornada: 0,08";
    QTest::newRow("mesma versao") << 10000 << "00.07" << false << true << 0.07 << ""
                                  << "Versão de layout retornada: 0,07";
    QTest::newRow("outro codigo") << 10001 << "00.08" << false << false << 0.07 << ""
                                  << "Resposta.codigoDeRetorno: 10001";
    QTest::newRow("versao ilegivel") << 10000 << "abc" << false << false << 0.07 << ""
                                     << "Retornada versão de layout inválida: abc";
    QTest::newRow("erro na chamada")
        << 0 << "" << true << false << 0.07 << ""
        << "Erro no comando ConsultarStatusOperacional: SAT não respondeu";
}

// At most one question a day once it succeeded; a failed day asks again at the next run.
void TesteConfigSAT::verificaLayout() {
    QFETCH(int, codigo);
    QFETCH(QString, verLayout);
    QFETCH(bool, falha);
    QFETCH(bool, registrou);
    QFETCH(double, versao);
    QFETCH(QString, noArquivo);
    QFETCH(QString, linhaLog);
    Bancada b;
    // The object starts with kVersaoDadosEntPadrao and changes only when a new version is written.
    // The settings keep 0.07 in the rows where nothing changes.
    ConfiguracaoSAT sat;
    int chamadas = 0;
    // Counts the queries so the daily limit can be checked. Throwing stands in for a device that
    // fails to respond, and the padded raw answer must appear trimmed in the log.
    const auto consulta = [&]() -> RespostaStatusSAT {
        ++chamadas;
        if (falha) throw std::runtime_error("SAT não respondeu");
        return {QStringLiteral("  000001|10000|Resposta com Sucesso  "), codigo, verLayout};
    };

    VerificaVersaoLayoutSAT(sat, consulta);
    QCOMPARE(chamadas, 1);
    QCOMPARE(configuracoes().sat.versaoDadosEnt, versao);
    QCOMPARE(sat.versaoDadosEnt, noArquivo.isEmpty() ? kVersaoDadosEntPadrao : versao);
    QCOMPARE(ambiente().iniConfig->ReadString(QStringLiteral("SAT"),
                                              QStringLiteral("VersaoDadosEnt"), QString()),
             noArquivo);
    QCOMPARE(ambiente().iniConfig->ReadDate(QStringLiteral("SAT"), QStringLiteral("UltVerifLayout"),
                                            QDate()),
             registrou ? kAgora.date() : QDate());
    const QStringList m = b.log.mensagens();
    QVERIFY(m.contains(QStringLiteral("Obtendo versão do layout do SAT...")));
    QVERIFY2(m.contains(linhaLog), qPrintable(m.join(QLatin1Char('\n'))));
    if (!falha)
        QVERIFY(m.contains(QStringLiteral(
            "Retorno de ConsultarStatusOperacional: 000001|10000|Resposta com Sucesso")));

    // The same day asks again only if the first try was not recorded. Expected counts: recorded 1,
    // 1, 2; not recorded 1, 2, 3.
    VerificaVersaoLayoutSAT(sat, consulta);
    QCOMPARE(chamadas, registrou ? 1 : 2);
    // A day later the check is due whatever happened before.
    defineRelogio([] { return kAgora.addDays(1); });
    VerificaVersaoLayoutSAT(sat, consulta);
    QCOMPARE(chamadas, registrou ? 2 : 3);
}

// The test file in the program folder, when present, supplies the software-house CNPJ and IM even
// when its keys are missing, which gives empty values rather than the defaults. Without it the
// default CNPJ and an empty IM are used. Manufacturer 8 takes fixed values when the file has no
// keys, lets a filled file override them, and always gets indRat "N".
void TesteConfigSAT::configuraACBrSAT_data() {
    QTest::addColumn<int>("fabricante");
    QTest::addColumn<QByteArray>("arquivoTestes");
    QTest::addColumn<QString>("cnpjSH");
    QTest::addColumn<QString>("im");
    QTest::addColumn<QString>("indRat");
    QTest::addColumn<ConvencaoChamadaSAT>("convencao");
    const QByteArray preenchido = "[SAT]\r\nCNPJSH=08427847000169\r\nIM=12345\r\n";
    QTest::newRow("Dimep") << 1 << QByteArray() << kCNPJSoftwareHouse << ""
                           << "" << ConvencaoChamadaSAT::Stdcall;
    QTest::newRow("Kryptus cdecl") << 8 << QByteArray() << kCNPJSoftwareHouse << ""
                                   << "" << ConvencaoChamadaSAT::Cdecl;
    QTest::newRow("arquivo de testes") << 1 << preenchido << "08427847000169"
                                       << "12345"
                                       << "" << ConvencaoChamadaSAT::Stdcall;
    QTest::newRow("arquivo de testes sem chaves") << 1 << QByteArray("[SAT]\r\n") << ""
                                                  << ""
                                                  << "" << ConvencaoChamadaSAT::Stdcall;
    QTest::newRow("Kryptus, arquivo vazio: valores do kit")
        << 8 << QByteArray("[SAT]\r\n") << "16716114000172"
        << "123123"
        << "N" << ConvencaoChamadaSAT::Cdecl;
    QTest::newRow("Kryptus, arquivo preenchido") << 8 << preenchido << "08427847000169"
                                                 << "12345"
                                                 << "N" << ConvencaoChamadaSAT::Cdecl;
}

void TesteConfigSAT::configuraACBrSAT() {
    QFETCH(int, fabricante);
    QFETCH(QByteArray, arquivoTestes);
    Bancada b;
    RoteiroInstalado roteiro;
    configuraEmissao();
    configuracoes().sat.fabricante = fabricante;
    // A null row means no file at all, while "[SAT]\r\n" gives a file with no keys.
    if (!arquivoTestes.isNull()) b.cria(QStringLiteral("prog/cfg_sat_testes.ini"), arquivoTestes);
    ConfiguracaoSAT sat;

    QVERIFY(ConfiguraACBrSAT(sat));
    QVERIFY(sat.configurada);
    QCOMPARE(sat.fabricante, fabricante);
    QTEST(sat.convencao, "convencao");
    // The library comes straight from the configured dll path, and the SAT log sits in the VIz.uvu
    // folder under the data root.
    QCOMPARE(sat.biblioteca, QStringLiteral("/opt/dimep/libdllsat.so"));
    QCOMPARE(sat.arquivoLog, ambiente().pastaDados + QStringLiteral("VIz.uvu/SAT.log"));
    QCOMPARE(sat.numeroCaixa, 1);
    QCOMPARE(sat.ambiente, AmbienteSAT::Producao);
    QTEST(sat.cnpjSoftwareHouse, "cnpjSH");
    QTEST(sat.imEmitente, "im");
    QTEST(sat.indRatISSQN, "indRat");
    QCOMPARE(sat.cnpjEmitente, QStringLiteral("08723218000186"));
    QCOMPARE(sat.ieEmitente, QStringLiteral("149626224113"));
    QCOMPARE(sat.regime, RegimeTributario::Normal);
    QCOMPARE(sat.paginaCodigo, 1252);
    QVERIFY(sat.textosUtf8);
    QCOMPARE(sat.pastaVendas, ambiente().pastaXML);
    QVERIFY(sat.salvaVendas && sat.salvaCancelamentos);
    // The final XML folder is CFe/, the issuer's CNPJ and the clock's year-month under the data
    // root. The cancellation folder is its Cancelados subfolder, and it must exist on disk
    // afterwards.
    const QString final = ambiente().pastaDados + QStringLiteral("CFe/08723218000186/2026-03/");
    QCOMPARE(execucao().pastaXMLFinal, final);
    QCOMPARE(sat.pastaCancelamentos, final + QStringLiteral("Cancelados"));
    QVERIFY(QFileInfo(sat.pastaCancelamentos).isDir());
    QCOMPARE(sat.versaoDadosEnt, 0.08);
    // The activation code is handed over in code page 1252 and the signature in Latin-1.
    QCOMPARE(sat.codigoDeAtivacao(), paraCp1252(QStringLiteral("códigoSAT1")));
    QCOMPARE(sat.signAC(), kSignACTeste.toLatin1());

    // The log must hold exactly these three lines in this order.
    const QStringList m = b.log.mensagens();
    QCOMPARE(m, (QStringList{QStringLiteral("PastaXMLFinal: ") + final,
                             QStringLiteral("Configurando objeto TACBrSAT"),
                             QStringLiteral("Finalizou configuração do objeto TACBrSAT")}));
    // "SAT1" is part of the activation code set in configuraEmissao, so this checks that neither
    // it nor the other fragment ever reaches the raw log bytes.
    QVERIFY(!b.log.bytes().contains("SAT1") && !b.log.bytes().contains("SGR-SAT"));
    QVERIFY(roteiro->verificaSemPendencias());
}

void TesteConfigSAT::configuraSemEmissao() {
    Bancada b;
    configuraEmissao();
    execucao().emissaoConfigurada = false;
    ConfiguracaoSAT sat;
    // With the emission flag cleared the set-up returns false at once: nothing is configured,
    // neither code is set, and nothing is logged.
    QVERIFY(!ConfiguraACBrSAT(sat));
    QVERIFY(!sat.configurada);
    QVERIFY(!sat.codigoDeAtivacao && !sat.signAC);
    QVERIFY(b.log.mensagens().isEmpty());
}

// A cancellation folder that cannot be made stops the set-up before the secrets.
void TesteConfigSAT::configuraComErro() {
    Bancada b;
    RoteiroInstalado roteiro;
    configuraEmissao();
    configuracoes().sat.versaoDadosEnt = 0;
    const QString cancelados = QStringLiteral("CFe/08723218000186/2026-03/Cancelados");
    // A plain file where the Cancelados folder should be makes creating that folder fail.
    QDir().mkpath(ambiente().pastaDados + QStringLiteral("CFe/08723218000186/2026-03"));
    QFile arquivo(ambiente().pastaDados + cancelados);
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    // One error box is expected and answered with OK.
    roteiro->espera(mrOk);
    ConfiguracaoSAT sat;

    QVERIFY(!ConfiguraACBrSAT(sat));
    QVERIFY(!sat.codigoDeAtivacao && !sat.signAC);
    const QString erro =
        QStringLiteral("Não foi possível criar a pasta ") + ambiente().pastaDados + cancelados;
    QCOMPARE(roteiro->caixas().size(), 1);
    QCOMPARE(roteiro->caixas().first().titulo, QStringLiteral("ERRO"));
    QCOMPARE(roteiro->caixas().first().texto,
             QStringLiteral("Ocorreu o seguinte erro no sistema: ") + erro);
    const QStringList m = b.log.mensagens();
    QVERIFY(m.contains(QStringLiteral("Erro na procedure ConfiguraACBrSAT: ") + erro));
    // The finishing line is still the last log line after the failure.
    QCOMPARE(m.last(), QStringLiteral("Finalizou configuração do objeto TACBrSAT"));
    QVERIFY(roteiro->verificaSemPendencias());
}

// A configured emission passes silently. Levels 1 and 2 see an access-denied box. Level 3 sees a
// warning box and then the configuration screen once, and still gets false.
void TesteConfigSAT::verificaConfiguracao_data() {
    QTest::addColumn<bool>("lidas");
    QTest::addColumn<bool>("configurada");
    QTest::addColumn<int>("nivel");
    QTest::addColumn<bool>("resposta");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<bool>("tela");
    QTest::newRow("configurada") << true << true << 1 << true << "" << false;
    QTest::newRow("nivel 1") << true << false << 1 << false << "Acesso negado" << false;
    QTest::newRow("nivel 2") << true << false << 2 << false << "Acesso negado" << false;
    QTest::newRow("nivel 3") << true << false << 3 << false << "Atenção" << true;
    // Without a database the load stops at its first step and the gate stays closed.
    QTest::newRow("carga sem banco") << false << false << 3 << false << "Atenção" << true;
}

void TesteConfigSAT::verificaConfiguracao() {
    QFETCH(bool, lidas);
    QFETCH(bool, configurada);
    QFETCH(int, nivel);
    QFETCH(QString, titulo);
    QFETCH(bool, tela);
    Bancada b;
    RoteiroInstalado roteiro;
    RoteiroFiscalInstalado fiscal;
    execucao().configuracoesLidas = lidas;
    execucao().emissaoConfigurada = configurada;
    sessao().usuario.nivel = nivel;
    // A box is expected, and answered with OK, only in rows with a title.
    if (!titulo.isEmpty()) roteiro->espera(mrOk);

    QTEST(VerificaConfiguracao(), "resposta");
    QCOMPARE(fiscal->telasConfiguracoes(), tela ? 1 : 0);
    // The settings count as read afterwards in every row, including the one where the load failed.
    QVERIFY(execucao().configuracoesLidas);
    QCOMPARE(roteiro->caixas().size(), titulo.isEmpty() ? 0 : 1);
    if (titulo == QLatin1String("Acesso negado"))
        QCOMPARE(
            roteiro->caixas().first().texto,
            QStringLiteral(
                "Para emitir CF-e, é necessário fazer algumas configurações, porém seu nível de "
                "acesso ao software não permite fazer isto."));
    // Rows that open the screen check the text of the box shown before it.
    if (tela)
        QCOMPARE(
            roteiro->caixas().first().texto,
            QStringLiteral(
                "Para emitir CF-e, será necessário configurar corretamente os dados da empresa "
                "emitente e do SAT.\r\rA seguir será exibida a tela para fazer estas "
                "configurações."));
    if (!titulo.isEmpty()) QCOMPARE(roteiro->caixas().first().titulo, titulo);
    // The load error is logged only in the row that started without the settings read.
    QCOMPARE(
        b.log.mensagens().contains(QStringLiteral(
            "Ocorreu um erro na função LerConfiguracoes: Não há conexão com o banco de dados")),
        !lidas);
    QVERIFY(roteiro->verificaSemPendencias());
}

// Runs every private slot as a test inside a QCoreApplication without a GUI. The moc include is
// needed because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TesteConfigSAT)
#include "tst_configsat.moc"
