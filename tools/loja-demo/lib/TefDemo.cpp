/*
 * Points the program at the card and PIX simulator. After checking that the library exists, it
 * creates <raiz>/TEF, writes the library's absolute path into TEF.ini, and sets Integrador=1 in
 * CFe.Config.ini.
 */
#include "TefDemo.h"

#include "frame/BancoDados.h"
#include "platform/ArquivoIni.h"

#include <QDir>
#include <QFileInfo>

namespace emissor::demo {

void ConfiguraSimuladorTEF(const QString& raiz, const QString& bibliotecaSimulador) {
    const QString biblioteca = QFileInfo(bibliotecaSimulador).absoluteFilePath();
    if (!QFileInfo::exists(biblioteca))
        throw ErroBanco(QStringLiteral("Simulador de TEF não encontrado: ") + biblioteca);
    const QString pasta = QDir(raiz).filePath(QStringLiteral("TEF"));
    if (!QDir().mkpath(pasta))
        throw ErroBanco(QStringLiteral("Não foi possível criar a pasta ") + pasta);
    ArquivoIni tef(QDir(pasta).filePath(QStringLiteral("TEF.ini")));
    ArquivoIni config(QDir(raiz).filePath(QStringLiteral("VIz.uvu/CFe.Config.ini")), true);
    // The || chain stops at the first failed write. If TEF.ini cannot be written, CFe.Config.ini
    // is not touched.
    if (!tef.WriteString(QStringLiteral("GERAL"), QStringLiteral("DLLPayGo"), biblioteca) ||
        !config.WriteInteger(QStringLiteral("TEF"), QStringLiteral("Integrador"), 1))
        throw ErroBanco(QStringLiteral("Não foi possível gravar a configuração do TEF em ") + raiz);
}

}  // namespace emissor::demo
