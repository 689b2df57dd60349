#pragma once
// A TEF client over the simulator in a temporary data root: TEF.ini names the simulator, the
// waits are zero, the TEF dialogs are scripted, the simulator's scenario is written here.
#include "frame/ContextoAplicacao.h"
#include "platform/ArquivoIni.h"
#include "support/tef/InteracaoTEFRoteiro.h"
#include "tef/OperacaoTEF.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace emissor::teste {

class BancadaTEF {
public:
    explicit BancadaTEF(const QString& biblioteca) {
        qputenv("VELDAR_DADOS", raiz.path().toUtf8());
        qunsetenv("TEFSIM_DIR");
        ambiente().pastaDados = raiz.path() + QLatin1Char('/');
        config = configTEFPadrao();
        config.pathPGWebLib.clear();
        config.tempos = TemposTEF{std::chrono::milliseconds(0), std::chrono::milliseconds(0),
                                  std::chrono::minutes(1), std::chrono::minutes(1)};
        QDir().mkpath(config.pastaTEF);
        ArquivoIni(config.pastaTEF + QStringLiteral("TEF.ini"))
            .WriteString(QStringLiteral("GERAL"), QStringLiteral("DLLPayGo"), biblioteca);
    }
    // The simulator's next transactions ("chave=valor" lines of cenario.ini).
    void cenario(const QString& linhas) {
        QDir().mkpath(raiz.path() + QStringLiteral("/TEFSIM"));
        QFile f(raiz.path() + QStringLiteral("/TEFSIM/cenario.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(linhas.toUtf8());
    }
    QString transacoesSimulador() const {
        return le(raiz.path() + QStringLiteral("/TEFSIM/transacoes.log"));
    }
    QString logTEF() const { return le(config.pastaTEF + QStringLiteral("TEF.log")); }
    QString ini(const QString& secao, const QString& chave) const {
        return ArquivoIni(config.pastaTEF + QStringLiteral("TEF.ini")).ReadString(secao, chave, {});
    }
    static QString le(const QString& caminho) {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    QTemporaryDir raiz;
    ConfigTEF config;
    RoteiroTEFInstalado roteiro;
};

}  // namespace emissor::teste
