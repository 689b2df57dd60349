/*
 * Builds a complete settings fixture for one test. The constructor resets context and settings,
 * creates a store on the chosen engine inside the LogTeste folder, and installs it together with
 * its TKOVAINI. It then fills the application environment with paths and INI files, under that
 * folder and under a second temporary folder for the program directories. grava writes a key's raw
 * text into the store its definition names, and noArquivo reads a file-backed key back.
 */
#pragma once
// A store on one engine with the three INI files in a temporary data root, and the context and
// settings stores installed for the test's life; a program folder and two empty program-files
// folders, so no SAT library is found unless a test puts one there.
#include "config/AcessoConfiguracoes.h"
#include "config/Configuracoes.h"
#include "frame/ContextoAplicacao.h"
#include "frame/TKOVAINI.h"
#include "support/BancoTeste.h"
#include "support/InteracaoRoteiro.h"
#include "support/LogTeste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace emissor::teste {

// Both server entries start with this value, so tests can tell whether they were changed.
inline const QString kServidorInicial = QStringLiteral("servidor.inicial");

struct LojaConfiguracoes {
    // As the first member it is destroyed last, so the folder holding the database and INI files
    // outlives all the rest.
    LogTeste log;
    RoteiroInstalado roteiro;
    QTemporaryDir programas;
    std::unique_ptr<BancoDados> banco;
    std::unique_ptr<TKOVAINI> kova;

    explicit LojaConfiguracoes(Motor motor) {
        reiniciaContexto();
        reiniciaConfiguracoes();
        // The database lives in the log's folder, which is also the data root set below.
        banco = novaLoja(motor, log.pasta());
        instalaBanco(banco.get());
        kova = std::make_unique<TKOVAINI>(*banco);
        instalaKovaini(kova.get());
        AmbienteAplicacao& a = ambiente();
        a.pastaDados = log.pasta() + QLatin1Char('/');
        // pasta() creates each folder as its path is taken, so these folders exist but stay empty.
        a.pastaPrograma = pasta(QStringLiteral("prog/"));
        a.pastaProgramFiles = pasta(QStringLiteral("pf/"));
        a.pastaProgramFilesX86 = pasta(QStringLiteral("pf86/"));
        a.pastaXML = a.pastaDados + QStringLiteral("VIz.uvu/XML/");
        a.servidorDH1 = kServidorInicial;
        a.servidorDH2 = kServidorInicial;
        // The subfolder must exist before the two INI files inside it are opened.
        QDir().mkpath(a.pastaDados + QStringLiteral("VIz.uvu"));
        a.iniVeldar = std::make_unique<ArquivoIni>(a.pastaDados + QStringLiteral("veldar.ini"));
        a.iniPreferencias = std::make_unique<ArquivoIni>(
            a.pastaDados + QStringLiteral("VIz.uvu/CFe.Preferencias.ini"));
        a.iniConfig = std::make_unique<ArquivoIni>(
            a.pastaDados + QStringLiteral("VIz.uvu/CFe.Config.ini"), true);
    }
    ~LojaConfiguracoes() {
        // TKOVAINI is uninstalled before the database it was built on. The members themselves are
        // destroyed after this body.
        instalaKovaini(nullptr);
        instalaBanco(nullptr);
        reiniciaContexto();
        reiniciaConfiguracoes();
    }
    QString pasta(const QString& relativo) const {
        QDir().mkpath(programas.filePath(relativo));
        return programas.filePath(relativo);
    }
    void criaArquivo(const QString& caminho) const {
        QDir().mkpath(QFileInfo(caminho).path());
        QFile f(caminho);
        // QVERIFY returns from this void function on failure, so the calling test goes on unless
        // it checks QTest::currentTestFailed.
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("x") == 1);
    }
    // The text as another program would have stored it, bypassing the typed writes.
    void grava(ChaveConfig chave, const QString& texto) const {
        // Dispatches on the key's store: a section and key in TKOVAINI, a row in TabConfig2, or
        // one of the INI files.
        const DefinicaoConfig& d = definicao(chave);
        const QString secao = QString::fromUtf8(d.secao), nome = QString::fromUtf8(d.chave);
        if (d.armazem == ArmazemConfig::Kovaini) {
            QVERIFY(kova->WriteString(secao, nome, texto));
        } else if (d.armazem == ArmazemConfig::TabConfig2) {
            // The row is always filed under LkConfig1 1, and the key and value are bound as named
            // parameters.
            banco->executa(
                QStringLiteral(
                    "insert into TabConfig2(LkConfig1, \"Key\", \"Value\") values(1, :k, :v)"),
                {{QStringLiteral("k"), nome}, {QStringLiteral("v"), texto}});
        } else {
            QVERIFY(arquivoDoArmazem(d.armazem)->WriteString(secao, nome, texto));
        }
    }
    // Looks up the key's store file through arquivoDoArmazem and reads the raw text with an empty
    // default.
    QString noArquivo(ChaveConfig chave) const {
        const DefinicaoConfig& d = definicao(chave);
        return arquivoDoArmazem(d.armazem)->ReadString(QString::fromUtf8(d.secao),
                                                       QString::fromUtf8(d.chave), QString());
    }
};

}  // namespace emissor::teste
