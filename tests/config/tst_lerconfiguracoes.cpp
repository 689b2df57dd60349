/*
 * Tests the settings catalogue and LerConfiguracoesEmissao, which loads the stores into
 * configuracoes(), ambiente() and execucao(). Loja extends the shared fixture per engine: it
 * writes raw text into each key's store, reads back what reached the file, and counts loads in the
 * log. The tests read values back through the typed readers or through the structure after a load.
 * Rows cover fallback to defaults on missing, empty or unconvertible text, values the load writes
 * back, the once-per-run guard, an interrupted load, and the rules that set emissaoConfigurada.
 * The fixture's script answers boxes, and the log is searched for expected lines and checked to be
 * free of secrets.
 */
#include "config/AcessoConfiguracoes.h"
#include "config/Configuracoes.h"
#include "config/LerConfiguracoes.h"
#include "fiscal/ConfiguraSAT.h"
#include "fiscal/LerConfiguracoesSAT.h"
#include "frame/ContextoAplicacao.h"
#include "frame/TKOVAINI.h"
#include "support/InteracaoRoteiro.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"
#include "support/config/LojaConfiguracoes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <set>

using namespace emissor;
using namespace emissor::teste;

// Lets ChaveConfig be a QTest column type and be held in a QVariant.
Q_DECLARE_METATYPE(emissor::ChaveConfig)

namespace {

using C = ChaveConfig;
// The shared fixture with this test's own helpers.
struct Loja : LojaConfiguracoes {
    using LojaConfiguracoes::LojaConfiguracoes;
    // The SAT and the emitter complete: the emission is configured with these.
    void completa() const {
        // These values are the baseline that the "completa" row of emissaoConfigurada expects to
        // pass. Each of that test's other rows overwrites one key, e.g. the CNPJ with its last
        // digit changed from 6 to 7, which must fail.
        grava(C::Cfg_SAT_CodAtivacao, QStringLiteral("12345678"));
        grava(C::Cfg_SAT_CodVinc, kSignACTeste);
        grava(C::Cfg_SAT_Fabricante, QStringLiteral("3"));
        grava(C::Cfg_SAT_DLL, QStringLiteral("/opt/tanca/libsattanca.so"));
        grava(C::Kova_Geral_Cnpj, QStringLiteral("08723218000186"));
        grava(C::Kova_Geral_InscEst, QStringLiteral("149626224113"));
        grava(C::Kova_Geral_RazaoSocial, QStringLiteral("Loja Exemplo Ltda"));
        grava(C::Kova_Geral_Logradouro, QStringLiteral("Rua das Flores"));
        grava(C::Kova_Geral_Numero, QStringLiteral("100"));
        grava(C::Kova_Geral_Bairro, QStringLiteral("Vila Olímpia"));
        grava(C::Kova_Geral_Cidade, QStringLiteral("São Paulo"));
        grava(C::Kova_Geral_CEP, QStringLiteral("04567-000"));
        grava(C::Kova_Geral_Telefone, QStringLiteral("1133334444"));
    }
    // Counts the load's log line. A count of 1 after two calls shows that the second call did not
    // read the stores again.
    int carregamentos() const {
        return log.mensagens().count(
            QStringLiteral("LerConfiguracoes - Carregando configurações gravadas"));
    }
};

// Picks the reader that matches the catalogue type and wraps the result in a QVariant, so one
// table column can hold ints, bools, reals, texts and dates. The empty QVariant after the switch
// is returned only for a type outside the five cases.
QVariant leComoTipo(ChaveConfig chave) {
    switch (definicao(chave).tipo) {
        case TipoConfig::Texto:
            return leTexto(chave);
        case TipoConfig::Inteiro:
            return leInteiro(chave);
        case TipoConfig::Booleano:
            return leBooleano(chave);
        case TipoConfig::Real:
            return leReal(chave);
        case TipoConfig::Data:
            return leData(chave);
    }
    return {};
}

// Adds the rows of a table once per engine, the engine's name before the row's.
template <typename F>
void porMotor(F linhas) {
    // Passing nomeMotor(m) lets rows put the engine name first, so row names stay unique across
    // engines.
    for (Motor m : motoresDeTeste()) linhas(m, nomeMotor(m));
}

}  // namespace

class TesteLerConfiguracoes : public QObject {
    Q_OBJECT
private slots:
    void catalogo();
    void padroesDaEstrutura_data();
    void padroesDaEstrutura();
    void leituraTipada_data();
    void leituraTipada();
    void cargaComPadroes_data();
    void cargaComPadroes();
    void emailEmQualquerCaixa_data();
    void emailEmQualquerCaixa();
    void pontoCaptura_data();
    void pontoCaptura();
    void versaoDadosEnt_data();
    void versaoDadosEnt();
    void cep_data();
    void cep();
    void regime_data();
    void regime();
    void emitente_data() { adicionaMotores(); }
    void emitente();
    void semBibliotecaSAT_data() { adicionaMotores(); }
    void semBibliotecaSAT();
    void bibliotecaPadrao_data() { adicionaMotores(); }
    void bibliotecaPadrao();
    void caminhoDaBiblioteca_data();
    void caminhoDaBiblioteca();
    void segundaChamada_data() { adicionaMotores(); }
    void segundaChamada();
    void erroInterrompe_data() { adicionaMotores(); }
    void erroInterrompe();
    void emissaoConfigurada_data();
    void emissaoConfigurada();
};

// One row per store/section/key; every fixed default reads back as its type.
void TesteLerConfiguracoes::catalogo() {
    std::set<QString> vistas;
    for (const DefinicaoConfig& d : catalogoConfiguracoes()) {
        // Store, section and key are joined with the section and key upper-cased. Entries that
        // differ only in case therefore collide, and the QVERIFY2 below prints the repeated id.
        const QString id =
            QStringLiteral("%1|%2|%3")
                .arg(int(d.armazem))
                .arg(QString::fromUtf8(d.secao).toUpper(), QString::fromUtf8(d.chave).toUpper());
        QVERIFY2(vistas.insert(id).second, qPrintable(id));
        QVERIFY(qstrlen(d.chave) > 0);
        // Only TabConfig2 entries have an empty section; entries in every other store need one.
        QCOMPARE(d.armazem == ArmazemConfig::TabConfig2, qstrlen(d.secao) == 0);
        // Entries without a default skip the parse check. Text and date defaults are not parsed at
        // all.
        if (!d.padrao) continue;
        const QString p = QString::fromUtf8(d.padrao);
        bool ok = true;
        // An integer default must pass toInt. A boolean default must be exactly "0" or "1". A real
        // default must pass TextoParaFloat, the same parser the stored values go through.
        if (d.tipo == TipoConfig::Inteiro) p.toInt(&ok);
        if (d.tipo == TipoConfig::Booleano) ok = p == QLatin1String("0") || p == QLatin1String("1");
        if (d.tipo == TipoConfig::Real) ok = TextoParaFloat(p).has_value();
        QVERIFY2(ok, d.chave);
    }
    // Together with the unique inserts, the catalogue has exactly as many entries as
    // ChaveConfig::Quantidade.
    QCOMPARE(vistas.size(), size_t(ChaveConfig::Quantidade));
    // These four keys must be marked secret, and the SAT library path must not.
    for (C segredo : {C::Cfg_SAT_CodAtivacao, C::Cfg_SAT_CodVinc, C::Kova_Email_Password,
                      C::Veldar_SQLServer_Password})
        QVERIFY(definicao(segredo).segredo);
    QVERIFY(!definicao(C::Cfg_SAT_DLL).segredo);
    // Lookup ignores case in section and key ("geral", "EMail") and returns the same entry object
    // as definicao. The same names under ArmazemConfig::Config give nullptr, so the store is part
    // of the match.
    QCOMPARE(
        procuraConfig(ArmazemConfig::Kovaini, QStringLiteral("geral"), QStringLiteral("EMail")),
        &definicao(C::Kova_Geral_Email));
    QCOMPARE(procuraConfig(ArmazemConfig::Config, QStringLiteral("Geral"), QStringLiteral("EMail")),
             nullptr);
}

// A default-built TConfiguracoes gives each field's initial value, and the row stores it in a
// QVariant.
void TesteLerConfiguracoes::padroesDaEstrutura_data() {
    QTest::addColumn<ChaveConfig>("chave");
    QTest::addColumn<QVariant>("naEstrutura");
    const TConfiguracoes c;
    QTest::newRow("Metodo") << C::Pref_Extrato_Metodo << QVariant(c.extrato.metodo);
    QTest::newRow("SelecionaImpressora")
        << C::Pref_Extrato_SelecionaImpressora << QVariant(c.extrato.selecionaImpressora);
    QTest::newRow("Largura") << C::Pref_Extrato_Largura << QVariant(c.extrato.largura);
    QTest::newRow("Topo") << C::Pref_Extrato_Topo << QVariant(c.extrato.topo);
    QTest::newRow("Fundo") << C::Pref_Extrato_Fundo << QVariant(c.extrato.fundo);
    QTest::newRow("GravarPDF") << C::Pref_Extrato_GravarPDF << QVariant(c.extrato.gravarPDF);
    QTest::newRow("Cx2") << C::Pref_Venda_Cx2 << QVariant(c.venda.cx2);
    QTest::newRow("Cx3") << C::Pref_Venda_Cx3 << QVariant(c.venda.cx3);
    QTest::newRow("CFOP") << C::Cfg_Emissao_CFOP << QVariant(c.cfop);
    QTest::newRow("PagCod") << C::Cfg_SAT_PagCod << QVariant(c.sat.pagCod);
    QTest::newRow("VersaoDadosEnt") << C::Cfg_SAT_VersaoDadosEnt << QVariant(c.sat.versaoDadosEnt);
    QTest::newRow("Integrador") << C::Cfg_TEF_Integrador << QVariant(c.tef.integrador);
    QTest::newRow("ComprovanteTamFonte")
        << C::Cfg_TEF_ComprovanteTamFonte << QVariant(c.tef.comprovanteTamFonte);
}

// Each field's initial value must equal the catalogue default for the key's type, so the structure
// and the catalogue cannot drift apart. A Data key fails, because no field of the structure is a
// date.
void TesteLerConfiguracoes::padroesDaEstrutura() {
    QFETCH(ChaveConfig, chave);
    QFETCH(QVariant, naEstrutura);
    switch (definicao(chave).tipo) {
        case TipoConfig::Texto:
            QCOMPARE(naEstrutura.toString(), padraoTexto(chave));
            break;
        case TipoConfig::Inteiro:
            QCOMPARE(naEstrutura.toInt(), padraoInteiro(chave));
            break;
        case TipoConfig::Booleano:
            QCOMPARE(naEstrutura.toBool(), padraoBooleano(chave));
            break;
        case TipoConfig::Real:
            QCOMPARE(naEstrutura.toDouble(), padraoReal(chave));
            break;
        case TipoConfig::Data:
            QFAIL("sem datas na estrutura");
            break;
    }
}

// A null "armazenado" means nothing is written, while an empty string is written as empty. Every
// row runs once per engine.
void TesteLerConfiguracoes::leituraTipada_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<ChaveConfig>("chave");
    QTest::addColumn<QString>("armazenado");  // null: the key is missing
    QTest::addColumn<QVariant>("lido");
    porMotor([](Motor m, const char* n) {
        const auto linha = [&](const char* caso, C chave, const QString& texto,
                               const QVariant& lido) {
            QTest::addRow("%s %s", n, caso) << m << chave << texto << lido;
        };
        // EtiBalTamCod falls back to 6 whether the value is missing, empty or "seis"; "8" reads 8.
        linha("kova inteiro ausente", C::Kova_PV_EtiBalTamCod, QString(), 6);
        linha("kova inteiro vazio", C::Kova_PV_EtiBalTamCod, QStringLiteral(""), 6);
        linha("kova inteiro texto", C::Kova_PV_EtiBalTamCod, QStringLiteral("seis"), 6);
        linha("kova inteiro", C::Kova_PV_EtiBalTamCod, QStringLiteral("8"), 8);
        // For booleans, "0" and "False" read false. Any other unreadable text, like "talvez",
        // gives the default true.
        linha("kova booleano ausente", C::Kova_Comprovante_ImpSubTotal, QString(), true);
        linha("kova booleano vazio", C::Kova_Comprovante_ImpSubTotal, QStringLiteral(""), true);
        linha("kova booleano texto", C::Kova_Comprovante_ImpSubTotal, QStringLiteral("talvez"),
              true);
        linha("kova booleano 0", C::Kova_Comprovante_ImpSubTotal, QStringLiteral("0"), false);
        linha("kova booleano False", C::Kova_Comprovante_ImpSubTotal, QStringLiteral("False"),
              false);
        // Reals need a comma decimal. "12,5" reads 12.5, while "1.5" counts as unconvertible and
        // gives the default 0.0.
        linha("kova real texto", C::Kova_PV_PercDesconto, QStringLiteral("muito"), 0.0);
        linha("kova real com ponto", C::Kova_PV_PercDesconto, QStringLiteral("1.5"), 0.0);
        linha("kova real", C::Kova_PV_PercDesconto, QStringLiteral("12,5"), 12.5);
        linha("kova texto vazio", C::Kova_Comprovante_CabFonte, QStringLiteral(""),
              QStringLiteral("Times New Roman"));
        linha("kova texto", C::Kova_Comprovante_CabFonte, QStringLiteral("Arial"),
              QStringLiteral("Arial"));
        linha("pref inteiro ausente", C::Pref_Extrato_Largura, QString(), 260);
        linha("pref inteiro vazio", C::Pref_Extrato_Largura, QStringLiteral(""), 260);
        linha("pref inteiro texto", C::Pref_Extrato_Largura, QStringLiteral("larga"), 260);
        linha("pref inteiro", C::Pref_Extrato_Largura, QStringLiteral("300"), 300);
        linha("pref booleano vazio", C::Pref_Extrato_SelecionaImpressora, QStringLiteral(""), true);
        linha("pref booleano texto", C::Pref_Extrato_SelecionaImpressora, QStringLiteral("sim"),
              true);
        linha("pref booleano 0", C::Pref_Extrato_SelecionaImpressora, QStringLiteral("0"), false);
        linha("pref texto vazio", C::Pref_Venda_Cx2, QStringLiteral(""), QStringLiteral("0"));
        linha("config texto ausente", C::Cfg_Emissao_CFOP, QString(), QStringLiteral("5.102"));
        linha("config texto vazio", C::Cfg_Emissao_CFOP, QStringLiteral(""),
              QStringLiteral("5.102"));
        linha("config texto", C::Cfg_Emissao_CFOP, QStringLiteral("5.405"),
              QStringLiteral("5.405"));
        linha("config inteiro texto", C::Cfg_TEF_ComprovanteTamFonte, QStringLiteral("x"), 8);
        linha("config real vazio", C::Cfg_SAT_VersaoDadosEnt, QStringLiteral(""), 0.07);
        linha("config real", C::Cfg_SAT_VersaoDadosEnt, QStringLiteral("0,08"), 0.08);
        // Dates are read as day/month/year. 31/02 does not exist, so a null QDate comes back
        // instead of an error.
        linha("config data invalida", C::Cfg_SAT_UltVerifLayout, QStringLiteral("31/02/2026"),
              QDate());
        linha("config data", C::Cfg_SAT_UltVerifLayout, QStringLiteral("01/03/2026"),
              QDate(2026, 3, 1));
        linha("veldar inteiro texto", C::Veldar_Balanca_Velocidade, QStringLiteral("rápida"), 2400);
        // A negative default, -1, also comes back when the key is missing.
        linha("veldar inteiro negativo ausente", C::Veldar_Troca_OpcaoPadrao, QString(), -1);
        linha("veldar texto vazio", C::Veldar_Balanca_PortaSerial, QStringLiteral(""),
              QStringLiteral("COM1"));
        // This TabConfig2 key has no default, so a missing row reads as a null QString.
        linha("tabconfig2 ausente", C::TC2_CFe_CRT, QString(), QString());
        linha("tabconfig2", C::TC2_CFe_CRT, QStringLiteral("2"), QStringLiteral("2"));
    });
}

// A missing, empty or unconvertible value gives the catalogue's default, without a box.
void TesteLerConfiguracoes::leituraTipada() {
    QFETCH(Motor, motor);
    QFETCH(ChaveConfig, chave);
    QFETCH(QString, armazenado);
    QFETCH(QVariant, lido);
    Loja loja(motor);
    // isNull separates a missing key from an empty stored one.
    if (!armazenado.isNull()) loja.grava(chave, armazenado);
    QCOMPARE(leComoTipo(chave), lido);
    // No row may raise a box; unreadable values fall back silently.
    QVERIFY(loja.roteiro->verificaSemPendencias());
}

void TesteLerConfiguracoes::cargaComPadroes_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<bool>("ilegiveis");
    porMotor([](Motor m, const char* n) {
        QTest::addRow("%s vazio", n) << m << false;
        QTest::addRow("%s ilegiveis", n) << m << true;
    });
}

// The expected values are the same whether the stores are empty or hold unreadable text. For
// example, "larga" gives width 260, "utf8" gives page 65001, manufacturer text gives 0, an empty
// CFOP gives "5.102", and an empty ServidorDH1 gives kServidorInicial. configuracoesLidas is set
// either way, and no box appears.
void TesteLerConfiguracoes::cargaComPadroes() {
    QFETCH(Motor, motor);
    QFETCH(bool, ilegiveis);
    Loja loja(motor);
    if (ilegiveis) {
        loja.grava(C::Pref_Extrato_Largura, QStringLiteral("larga"));
        loja.grava(C::Pref_Extrato_SelecionaImpressora, QStringLiteral("sim"));
        loja.grava(C::Pref_Venda_Cx2, QString(""));
        loja.grava(C::Cfg_Emissao_CFOP, QString(""));
        loja.grava(C::Cfg_SAT_PagCod, QStringLiteral("utf8"));
        loja.grava(C::Cfg_SAT_Fabricante, QStringLiteral("Dimep"));
        loja.grava(C::Cfg_TEF_ComprovanteTamFonte, QStringLiteral("grande"));
        loja.grava(C::Cfg_Geral_ServidorDH1, QString(""));
    }
    LerConfiguracoesEmissao();
    const TConfiguracoes& c = configuracoes();
    QCOMPARE(c.extrato.largura, 260);
    QVERIFY(c.extrato.selecionaImpressora);
    QCOMPARE(c.extrato.topo, 4);
    QCOMPARE(c.venda.cx2, QStringLiteral("0"));
    QCOMPARE(c.cfop, QStringLiteral("5.102"));
    QCOMPARE(c.sat.pagCod, 65001);
    QCOMPARE(c.sat.fabricante, 0);
    QCOMPARE(c.sat.versaoDadosEnt, 0.07);
    QCOMPARE(c.tef.comprovanteTamFonte, 8);
    QCOMPARE(ambiente().servidorDH1, kServidorInicial);
    QVERIFY(execucao().configuracoesLidas);
    QVERIFY(loja.roteiro->verificaSemPendencias());
}

void TesteLerConfiguracoes::emailEmQualquerCaixa_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<QString>("ident");
    porMotor([](Motor m, const char* n) {
        for (const char* ident : {"Email", "EMail", "EMAIL"})
            QTest::addRow("%s %s", n, ident) << m << QString::fromUtf8(ident);
    });
}

// The e-mail key is written straight into the kova store under three spellings. The load must find
// it under each one. Afterwards, reading with "EMail" returns the value, so the spelling as stored
// does not change the result.
void TesteLerConfiguracoes::emailEmQualquerCaixa() {
    QFETCH(Motor, motor);
    QFETCH(QString, ident);
    Loja loja(motor);
    QVERIFY(loja.kova->WriteString(QStringLiteral("Geral"), ident,
                                   QStringLiteral("loja@exemplo.com.br")));
    LerConfiguracoesEmissao();
    QCOMPARE(configuracoes().emitente.email, QStringLiteral("loja@exemplo.com.br"));
    QCOMPARE(kovaini().ReadString(QStringLiteral("Geral"), QStringLiteral("EMail"), QString()),
             QStringLiteral("loja@exemplo.com.br"));
}

// A null "integrador" means the key is not written. For example, " PDV01 " with no integrador
// reads 1 and writes "1" to the file, "0" with a point becomes 1, and "2" stays 2. With a blank
// point the value stays 0 and the file stays empty. "1" with no point stays 1.
void TesteLerConfiguracoes::pontoCaptura_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<QString>("ponto");
    QTest::addColumn<QString>("integrador");  // null: absent
    QTest::addColumn<int>("lido");
    QTest::addColumn<QString>("noArquivo");
    porMotor([](Motor m, const char* n) {
        QTest::addRow("%s ponto sem integrador", n) << m << " PDV01 " << QString() << 1 << "1";
        QTest::addRow("%s ponto com integrador 0", n) << m << "PDV01"
                                                      << "0" << 1 << "1";
        QTest::addRow("%s ponto com integrador 2", n) << m << "PDV01"
                                                      << "2" << 2 << "2";
        QTest::addRow("%s sem ponto", n) << m << "" << QString() << 0 << "";
        QTest::addRow("%s ponto em branco", n) << m << "   " << QString() << 0 << "";
        QTest::addRow("%s so integrador", n) << m << ""
                                             << "1" << 1 << "1";
    });
}

// A capture point forces the card-payment library on, and the file keeps it.
void TesteLerConfiguracoes::pontoCaptura() {
    QFETCH(Motor, motor);
    QFETCH(QString, ponto);
    QFETCH(QString, integrador);
    QFETCH(int, lido);
    Loja loja(motor);
    loja.grava(C::Cfg_TEF_PontoCaptura, ponto);
    if (!integrador.isNull()) loja.grava(C::Cfg_TEF_Integrador, integrador);
    LerConfiguracoesEmissao();
    const TConfiguracoesTEF& t = configuracoes().tef;
    QCOMPARE(t.integrador, lido);
    // The capture point is kept trimmed, so "   " reads as empty.
    QCOMPARE(t.pontoCaptura, ponto.trimmed());
    QTEST(loja.noArquivo(C::Cfg_TEF_Integrador), "noArquivo");
    // The file also holds the SAT secrets: rewriting it keeps it its owner's alone.
    if (QFileInfo::exists(ambiente().iniConfig->caminho())) {
        const QFileDevice::Permissions p = QFile::permissions(ambiente().iniConfig->caminho());
        QVERIFY(p.testFlag(QFileDevice::ReadOwner) && p.testFlag(QFileDevice::WriteOwner));
        QVERIFY(!(p & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                       QFileDevice::WriteOther)));
    }
    // The automation name and version are filled only when the integrator reads 1; otherwise they
    // stay empty.
    QCOMPARE(t.nomeAutomacao, lido == 1 ? QStringLiteral("viz.uvu") : QString());
    QCOMPARE(t.versaoAutomacao, lido == 1 ? QStringLiteral("1.3") : QString());
}

// Letters or a point decimal raise a box, keep the default 0.07, and write "0,07" back. A comma
// value is kept as is. Empty or absent gives the default silently and leaves the file empty.
void TesteLerConfiguracoes::versaoDadosEnt_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<QString>("armazenado");  // null: absent
    QTest::addColumn<double>("versao");
    QTest::addColumn<bool>("mensagem");
    QTest::addColumn<QString>("noArquivo");
    porMotor([](Motor m, const char* n) {
        QTest::addRow("%s letras", n) << m << "versão" << 0.07 << true << "0,07";
        QTest::addRow("%s ponto decimal", n) << m << "0.08" << 0.07 << true << "0,07";
        QTest::addRow("%s virgula", n) << m << "0,08" << 0.08 << false << "0,08";
        QTest::addRow("%s vazio", n) << m << "" << 0.07 << false << "";
        QTest::addRow("%s ausente", n) << m << QString() << 0.07 << false << "";
    });
}

void TesteLerConfiguracoes::versaoDadosEnt() {
    QFETCH(Motor, motor);
    QFETCH(QString, armazenado);
    QFETCH(bool, mensagem);
    Loja loja(motor);
    if (!armazenado.isNull()) loja.grava(C::Cfg_SAT_VersaoDadosEnt, armazenado);
    // The answer is queued only for rows that expect the box, so an extra box would go unanswered.
    if (mensagem) loja.roteiro->espera(mrOk);
    LerConfiguracoesEmissao();
    QTEST(configuracoes().sat.versaoDadosEnt, "versao");
    QTEST(loja.noArquivo(C::Cfg_SAT_VersaoDadosEnt), "noArquivo");
    const QString texto = QStringLiteral(
        "Erro na leitura da configuração de versão do layout, será considerado o valor padrão "
        "(0,07).");
    // Besides the box count, an expected box must carry this exact text and the title "ERRO", and
    // the log must hold the same text after "ERRO - ".
    QCOMPARE(loja.roteiro->caixas().size(), mensagem ? 1 : 0);
    if (mensagem) {
        QCOMPARE(loja.roteiro->caixas().first().texto, texto);
        QCOMPARE(loja.roteiro->caixas().first().titulo, QStringLiteral("ERRO"));
        QVERIFY(loja.log.mensagens().contains(QStringLiteral("ERRO - ") + texto));
    }
    QVERIFY(loja.roteiro->verificaSemPendencias());
}

// Only the digits are kept. For example, "01.310-100" gives 1310100, and text without digits gives
// 0, which is written as "00000000".
void TesteLerConfiguracoes::cep_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<QString>("armazenado");
    QTest::addColumn<qint64>("numero");
    QTest::addColumn<QString>("oitoDigitos");
    porMotor([](Motor m, const char* n) {
        QTest::addRow("%s com hifen", n) << m << "04567-000" << qint64(4567000) << "04567000";
        QTest::addRow("%s so digitos", n) << m << "04567000" << qint64(4567000) << "04567000";
        QTest::addRow("%s com ponto", n) << m << "01.310-100" << qint64(1310100) << "01310100";
        QTest::addRow("%s vazio", n) << m << "" << qint64(0) << "00000000";
        QTest::addRow("%s sem digitos", n) << m << "sem cep" << qint64(0) << "00000000";
    });
}

// The leading zero is lost in memory and comes back when written as eight digits.
void TesteLerConfiguracoes::cep() {
    QFETCH(Motor, motor);
    QFETCH(QString, armazenado);
    Loja loja(motor);
    loja.grava(C::Kova_Geral_CEP, armazenado);
    LerConfiguracoesEmissao();
    QTEST(configuracoes().emitente.cep, "numero");
    QTEST(configuracoes().emitente.cepTexto(), "oitoDigitos");
}

// CRT "1" and the letter "A" both give Simples Nacional. "2", "3" and a missing row leave the
// regime Normal.
void TesteLerConfiguracoes::regime_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<QString>("crt");  // null: no row
    QTest::addColumn<bool>("simples");
    porMotor([](Motor m, const char* n) {
        QTest::addRow("%s 1", n) << m << "1" << true;
        QTest::addRow("%s letra conta como 1", n) << m << "A" << true;
        QTest::addRow("%s 2", n) << m << "2" << false;
        QTest::addRow("%s 3 nao muda", n) << m << "3" << false;
        QTest::addRow("%s sem linha nao muda", n) << m << QString() << false;
    });
}

void TesteLerConfiguracoes::regime() {
    QFETCH(Motor, motor);
    QFETCH(QString, crt);
    Loja loja(motor);
    if (!crt.isNull()) loja.grava(C::TC2_CFe_CRT, crt);
    ambiente().regime = RegimeTributario::Normal;  // so "unchanged" shows
    LerConfiguracoesEmissao();
    QTEST(ambiente().regime == RegimeTributario::SimplesNacional, "simples");
}

// Trimmed trade name, the state always SP, and the other emitter values as stored.
void TesteLerConfiguracoes::emitente() {
    QFETCH(Motor, motor);
    Loja loja(motor);
    loja.completa();
    loja.grava(C::Kova_Geral_NomeFantasia, QStringLiteral("  Loja Exemplo  "));
    // RJ is stored, but the test expects SP to be read.
    loja.grava(C::Kova_Geral_Estado, QStringLiteral("RJ"));
    // The city code is read as an integer.
    loja.grava(C::Kova_Geral_CodCidade, QStringLiteral("3550308"));
    loja.grava(C::Kova_VIzuvu_CSTPIS, QStringLiteral("01"));
    loja.grava(C::Kova_VIzuvu_CSTCOFINS, QStringLiteral("02"));
    loja.grava(C::Cfg_Geral_ServidorDH2, QStringLiteral("b.ntp.br"));
    LerConfiguracoesEmissao();
    const TConfiguracoes& c = configuracoes();
    QCOMPARE(c.emitente.nomeFantasia, QStringLiteral("Loja Exemplo"));
    QCOMPARE(c.emitente.estado, QStringLiteral("SP"));
    QCOMPARE(c.emitente.codCidade, 3550308);
    QCOMPARE(c.emitente.cidade, QStringLiteral("São Paulo"));
    QCOMPARE(c.cstPIS, QStringLiteral("01"));
    QCOMPARE(c.cstCOFINS, QStringLiteral("02"));
    // DH1, which is not written, falls back to kServidorInicial, while DH2 is read as stored.
    QCOMPARE(ambiente().servidorDH1, kServidorInicial);
    QCOMPARE(ambiente().servidorDH2, QStringLiteral("b.ntp.br"));
    // completa plus these extra keys still leaves the emission configured.
    QVERIFY(execucao().emissaoConfigurada);
}

// No library under the default paths and no SAT keys: nothing chosen, not configured.
void TesteLerConfiguracoes::semBibliotecaSAT() {
    QFETCH(Motor, motor);
    Loja loja(motor);
    // Both SAT keys are present, but no library file exists. A "SAT: " line must still be logged,
    // and nothing is written to the DLL key.
    loja.grava(C::Cfg_SAT_CodAtivacao, QStringLiteral("12345678"));
    loja.grava(C::Cfg_SAT_CodVinc, kSignACTeste);
    LerConfiguracoesEmissao();
    QCOMPARE(configuracoes().sat.fabricante, 0);
    QCOMPARE(configuracoes().sat.dll, QString());
    QVERIFY(!execucao().emissaoConfigurada);
    QVERIFY(loja.log.mensagens().contains(QStringLiteral("SAT: ")));
    QCOMPARE(loja.noArquivo(C::Cfg_SAT_DLL), QString());
}

// Dimep's library under the x86 folder is the default, then copied beside the program.
void TesteLerConfiguracoes::bibliotecaPadrao() {
    QFETCH(Motor, motor);
    Loja loja(motor);
    loja.criaArquivo(ambiente().pastaProgramFilesX86 +
                     QStringLiteral(" D_SAT-MANAGER/libdllsat.so"));
    LerConfiguracoesEmissao();
    // The copy in pastaPrograma, not the source file, becomes the library and is written to the
    // DLL key. Finding this file sets the manufacturer to 1.
    const QString copiada = ambiente().pastaPrograma + QStringLiteral("libdllsat.so");
    QCOMPARE(configuracoes().sat.fabricante, 1);
    QCOMPARE(configuracoes().sat.dll, copiada);
    QVERIFY(QFileInfo::exists(copiada));
    QCOMPARE(loja.noArquivo(C::Cfg_SAT_DLL), copiada);
    QVERIFY(loja.log.mensagens().contains(QStringLiteral("SAT: Dimep")));
}

// A path ending in "/" with no file name reads as empty; outer blanks are trimmed.
void TesteLerConfiguracoes::caminhoDaBiblioteca_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<QString>("armazenado");
    QTest::addColumn<QString>("lido");
    porMotor([](Motor m, const char* n) {
        QTest::addRow("%s sem nome de arquivo", n) << m << "/opt/tanca/"
                                                   << "";
        QTest::addRow("%s com brancos", n) << m << "  /opt/tanca/libsat.so  "
                                           << "/opt/tanca/libsat.so";
    });
}

void TesteLerConfiguracoes::caminhoDaBiblioteca() {
    QFETCH(Motor, motor);
    Loja loja(motor);
    // With the manufacturer stored as 3, the test expects that manufacturer's name in the log
    // whatever the path.
    loja.grava(C::Cfg_SAT_Fabricante, QStringLiteral("3"));
    QFETCH(QString, armazenado);
    loja.grava(C::Cfg_SAT_DLL, armazenado);
    LerConfiguracoesEmissao();
    QTEST(configuracoes().sat.dll, "lido");
    QVERIFY(loja.log.mensagens().contains(QStringLiteral("SAT: Tanca")));
}

// The second call in a run returns at once: stores changed meanwhile are not read.
void TesteLerConfiguracoes::segundaChamada() {
    QFETCH(Motor, motor);
    Loja loja(motor);
    loja.completa();
    loja.grava(C::Pref_Extrato_Largura, QStringLiteral("300"));
    LerConfiguracoesEmissao();
    const QString cnpj = configuracoes().emitente.cnpj;
    QVERIFY(execucao().emissaoConfigurada);

    // Three keys change after the first load. All three must keep the first load's values, and the
    // load counter stays at 1.
    loja.grava(C::Pref_Extrato_Largura, QStringLiteral("200"));
    loja.grava(C::Cfg_SAT_CodAtivacao, QStringLiteral("123"));
    loja.grava(C::Cfg_Emissao_CFOP, QStringLiteral("5.405"));
    LerConfiguracoesEmissao();
    QCOMPARE(configuracoes().extrato.largura, 300);
    QCOMPARE(configuracoes().sat.codAtivacao, QStringLiteral("12345678"));
    QCOMPARE(configuracoes().cfop, QStringLiteral("5.102"));
    QCOMPARE(configuracoes().emitente.cnpj, cnpj);
    QVERIFY(execucao().emissaoConfigurada);
    QCOMPARE(loja.carregamentos(), 1);
}

// An error ends the load: what was read stays, the rest keeps its defaults, the load counts.
void TesteLerConfiguracoes::erroInterrompe() {
    QFETCH(Motor, motor);
    Loja loja(motor);
    loja.completa();
    loja.grava(C::Pref_Extrato_Largura, QStringLiteral("300"));
    loja.grava(C::Pref_Venda_PagamentoMisto, QStringLiteral("1"));
    instalaKovaini(nullptr);  // the emitter's store is gone
    LerConfiguracoesEmissao();
    // Values read before the failure, the width and the mixed-payment flag, are kept. The emitter
    // and SAT fields stay empty, so those are read after the preferences.
    QCOMPARE(configuracoes().extrato.largura, 300);
    QVERIFY(configuracoes().venda.pagamentoMisto);
    QCOMPARE(configuracoes().emitente.cnpj, QString());
    QCOMPARE(configuracoes().sat.codAtivacao, QString());
    QVERIFY(!execucao().emissaoConfigurada);
    QVERIFY(execucao().configuracoesLidas);
    QVERIFY(loja.log.mensagens().contains(QStringLiteral(
        "Ocorreu um erro na função LerConfiguracoes: As configurações da loja não foram abertas")));
    // A second call after a failed load does not load again, since configuracoesLidas was set.
    LerConfiguracoesEmissao();
    QCOMPARE(loja.carregamentos(), 1);
}

// A null value means completa as it is. The activation code fails with 7 characters and passes
// with completa's 8 and with 32. The signAC passes only at exactly 344 characters, and both are
// required. Manufacturer 0, no library, a changed CNPJ check digit, "ISENTO", an empty name or
// city, the CEP row "cep de outro estado" and a 5-digit phone all fail.
void TesteLerConfiguracoes::emissaoConfigurada_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<ChaveConfig>("chave");
    QTest::addColumn<QString>("valor");  // null: the complete configuration as it is
    QTest::addColumn<bool>("configurada");
    porMotor([](Motor m, const char* n) {
        const auto linha = [&](const char* caso, C chave, const QString& valor, bool ok) {
            QTest::addRow("%s %s", n, caso) << m << chave << valor << ok;
        };
        linha("completa", C::Cfg_SAT_CodAtivacao, QString(), true);
        linha("ativacao de 7", C::Cfg_SAT_CodAtivacao, QStringLiteral("1234567"), false);
        linha("ativacao de 32", C::Cfg_SAT_CodAtivacao, QString(32, QLatin1Char('9')), true);
        linha("sem ativacao", C::Cfg_SAT_CodAtivacao, QStringLiteral(""), false);
        linha("signAC de 343", C::Cfg_SAT_CodVinc, QString(343, QLatin1Char('A')), false);
        linha("signAC de 344", C::Cfg_SAT_CodVinc, QString(344, QLatin1Char('A')), true);
        linha("signAC de 345", C::Cfg_SAT_CodVinc, QString(345, QLatin1Char('A')), false);
        linha("sem signAC", C::Cfg_SAT_CodVinc, QStringLiteral(""), false);
        linha("fabricante 0", C::Cfg_SAT_Fabricante, QStringLiteral("0"), false);
        linha("sem biblioteca", C::Cfg_SAT_DLL, QStringLiteral(""), false);
        linha("cnpj invalido", C::Kova_Geral_Cnpj, QStringLiteral("08723218000187"), false);
        linha("ie ISENTO", C::Kova_Geral_InscEst, QStringLiteral("ISENTO"), false);
        linha("sem razao social", C::Kova_Geral_RazaoSocial, QStringLiteral(""), false);
        linha("sem municipio", C::Kova_Geral_Cidade, QStringLiteral(""), false);
        linha("cep de outro estado", C::Kova_Geral_CEP, QStringLiteral("20040-020"), false);
        linha("telefone curto", C::Kova_Geral_Telefone, QStringLiteral("12345"), false);
    });
}

void TesteLerConfiguracoes::emissaoConfigurada() {
    QFETCH(Motor, motor);
    QFETCH(ChaveConfig, chave);
    QFETCH(QString, valor);
    Loja loja(motor);
    loja.completa();
    // Only one key differs from completa per row, so the row's result depends on that key alone.
    if (!valor.isNull()) loja.grava(chave, valor);
    LerConfiguracoesEmissao();
    QTEST(execucao().emissaoConfigurada, "configurada");
    // Failing checks must not raise a box; they only clear emissaoConfigurada.
    QVERIFY(loja.roteiro->verificaSemPendencias());
    // The secrets never reach the log.
    const QByteArray log = loja.log.bytes();
    QVERIFY(!log.contains("12345678") && !log.contains("SGR-SAT"));
}

QTEST_GUILESS_MAIN(TesteLerConfiguracoes)
#include "tst_lerconfiguracoes.moc"
