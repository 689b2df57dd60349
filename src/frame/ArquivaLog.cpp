/*
 * Sets a text log aside under a timestamped name beside it once it passes its line limit, and
 * answers the line count of the file left in place.
 */
#include "frame/ArquivaLog.h"

#include "frame/Relogio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace emissor {

QString NomeLogArquivado(const QString& log) {
    const QFileInfo info(log);
    const QString base = info.dir().filePath(info.completeBaseName() + QLatin1Char('.') +
                                             agora().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    const QString extensao = QLatin1Char('.') + info.suffix();
    QString nome = base + extensao;
    // The counter starts at 2, so a second rename in the same second gives
    // CFe.20261213-183512-2.log beside the first.
    for (int n = 2; QFileInfo::exists(nome); ++n)
        nome = base + QLatin1Char('-') + QString::number(n) + extensao;
    return nome;
}

Resultado<ContagemLog> ArquivaLogLongo(const QString& log, qint64 maxLinhas) {
    QFile arquivo(log);
    if (!arquivo.exists()) return ContagemLog();
    ContagemLog contagem;
    QString erro;
    if (!ContaLinhasLog(log, contagem, erro)) return Falha{erro};
    if (contagem.linhas() <= maxLinhas) return contagem;
    if (!arquivo.rename(NomeLogArquivado(log))) return Falha{arquivo.errorString()};
    // After the rename no live file remains, so the count answered is empty.
    return ContagemLog();
}

}  // namespace emissor
