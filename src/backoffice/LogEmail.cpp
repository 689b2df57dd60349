#include "backoffice/LogEmail.h"

#include "frame/ContextoAplicacao.h"
#include "frame/GravaLog.h"
#include "frame/Relogio.h"
#include "platform/Cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace emissor {

namespace {

qint64 contaLinhas(QFile& f) {
    qint64 linhas = 0;
    while (!f.atEnd()) {
        const QByteArray bloco = f.read(1 << 16);
        if (bloco.isEmpty()) break;
        linhas += bloco.count('\n');
    }
    return linhas;
}

QString nomeArquivado(const QString& caminho) {
    const QFileInfo info(caminho);
    const QString base = info.dir().filePath(info.completeBaseName() + QLatin1Char('.') +
                                             agora().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    const QString extensao = QLatin1Char('.') + info.suffix();
    QString nome = base + extensao;
    for (int n = 2; QFileInfo::exists(nome); ++n)
        nome = base + QLatin1Char('-') + QString::number(n) + extensao;
    return nome;
}

}  // namespace

QString CaminhoLogEmail() { return ambiente().pastaDados + QStringLiteral("email.log"); }

LogEmail::LogEmail(QString caminho) : m_caminho(std::move(caminho)) { IniciaLOGEmail(); }

void LogEmail::IniciaLOGEmail() {
    QFile f(m_caminho);
    if (f.open(QIODevice::ReadOnly) && contaLinhas(f) > kMaxLinhas) {
        f.close();
        const QString destino = nomeArquivado(m_caminho);
        if (!f.rename(destino))
            GravaLog(QStringLiteral("Não foi possível arquivar o log de e-mail %1: %2")
                         .arg(m_caminho, f.errorString()));
    }
    acrescenta("\r\n");
}

void LogEmail::GravaLOGEmail(const QString& txt) {
    const QString quando = agora().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    acrescenta(paraCp1252(quando + QStringLiteral(" - ") + txt) + "\r\n");
}

void LogEmail::acrescenta(const QByteArray& bytes) {
    QFile f(m_caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(bytes) != bytes.size())
        GravaLog(QStringLiteral("Não foi possível gravar o log de e-mail %1: %2")
                     .arg(m_caminho, f.errorString()));
}

}  // namespace emissor
