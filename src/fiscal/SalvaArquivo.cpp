/*
 * Copies a file chosen by the operator to a new place. SalvaEmOutraPasta asks for the destination
 * and whether to replace an existing file, then calls CopiaArquivo. CopiaArquivo checks the
 * destination, streams the data in 64 KiB blocks into a QSaveFile, commits it and compares the
 * sizes. Failures are logged and shown; success opens the destination folder.
 */
#include "fiscal/SalvaArquivo.h"

#include "fiscal/InteracaoFiscal.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace emissor {

namespace {

constexpr qint64 kBloco = 1 << 16;

// `texto` must hold a single %1, which receives the path in native separators.
Resultado<void> recusa(const QString& texto, const QString& caminho) {
    return Falha{texto.arg(QDir::toNativeSeparators(caminho))};
}

Resultado<void> copiaBlocos(QFile& origem, QSaveFile& destino) {
    while (!origem.atEnd()) {
        const QByteArray bloco = origem.read(kBloco);
        // An empty block counts as a failure only when the device reports an error, so a plain end
        // of data simply ends the loop.
        if (bloco.isEmpty() && origem.error() != QFileDevice::NoError)
            return Falha{origem.errorString()};
        // A short write fails the copy; the uncommitted QSaveFile never touches the destination.
        if (destino.write(bloco) != bloco.size()) return Falha{destino.errorString()};
    }
    return {};
}

}  // namespace

Resultado<void> CopiaArquivo(const QString& origem, const QString& destino, bool substituir) {
    const QFileInfo alvo(destino);
    if (!alvo.absoluteDir().exists())
        return recusa(QStringLiteral("A pasta de \"%1\" não existe."), destino);
    if (alvo.isDir()) return recusa(QStringLiteral("\"%1\" é uma pasta, não um arquivo."), destino);
    // These checks run before anything is opened, so a refused copy leaves no file behind.
    if (alvo.exists() && !substituir)
        return recusa(QStringLiteral("O arquivo \"%1\" já existe."), destino);
    // This check is reached only when the destination is new or replacement was allowed. It stops
    // a file from being copied onto itself.
    if (QFileInfo(origem).absoluteFilePath() == alvo.absoluteFilePath())
        return recusa(QStringLiteral("\"%1\" é o próprio arquivo de origem."), destino);
    QFile entrada(origem);
    if (!entrada.open(QIODevice::ReadOnly)) return Falha{entrada.errorString()};
    QSaveFile saida(destino);
    if (!saida.open(QIODevice::WriteOnly)) return Falha{saida.errorString()};
    const Resultado<void> copiado = copiaBlocos(entrada, saida);
    if (!copiado) return copiado;  // QSaveFile drops its temporary file
    if (!saida.commit()) return Falha{saida.errorString()};
    // This compares the committed destination with the source size as a last check on the bytes
    // written.
    if (QFileInfo(destino).size() != entrada.size())
        return recusa(QStringLiteral("A cópia \"%1\" não tem o tamanho do original."), destino);
    return {};
}

bool SalvaEmOutraPasta(const QString& arquivo) {
    const std::optional<QString> escolhido =
        interacaoFiscal().escolheArquivoSalvar(QFileInfo(arquivo).fileName());
    // A cancelled dialog or a blank path counts as "nothing saved".
    if (!escolhido || escolhido->trimmed().isEmpty()) return false;
    const QString destino = *escolhido;
    bool substituir = false;
    // The replacement question is asked only for an existing regular file. An existing folder
    // reaches CopiaArquivo with `substituir` false and is refused there.
    if (QFileInfo(destino).isFile()) {
        substituir =
            ExibeMensagem(QStringLiteral("O arquivo \"%1\" já existe. Deseja substituí-lo?")
                              .arg(QDir::toNativeSeparators(destino)),
                          QString(),
                          EstiloWin::MB_YESNO | EstiloWin::MB_ICONQUESTION |
                              EstiloWin::MB_DEFBUTTON2) == mrSim;
        if (!substituir) return false;
    }
    GravaLog(QStringLiteral("Copiando \"%1\" para \"%2\"").arg(arquivo, destino));
    const Resultado<void> copiado = CopiaArquivo(arquivo, destino, substituir);
    if (!copiado) {
        GravaLog(QStringLiteral("Cópia não feita: ") + copiado.erro());
        ExibeMensagem(QStringLiteral("ERRO - O arquivo NÃO foi copiado!\r\r") + copiado.erro(),
                      QStringLiteral("ERRO"));
        return false;
    }
    // The folder is opened only after a successful copy.
    interacaoFiscal().abrePasta(QFileInfo(destino).absolutePath());
    return true;
}

}  // namespace emissor
