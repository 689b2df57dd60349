#pragma once
// Files written whole or not at all: the bytes go to a temporary file beside the target, which
// is flushed to the disk and only then renamed over it. On any failure the old file stays and
// the caller gets the reason. Each system call goes through ChamadasArquivo, so that tests can
// make any one of them fail.
#include "platform/Resultado.h"

#include <sys/types.h>
#include <QByteArray>
#include <QString>
#include <functional>

namespace emissor {

enum class PermissaoArquivo {
    Herdada,     // the old file's mode; a new file gets 0666 less the umask
    SomenteDono  // 0600, whatever the old file had
};

// The system calls the writing goes through; the standard ones by default.
struct ChamadasArquivo {
    std::function<int(const char* caminho, mode_t modo)> cria;  // a new file, or -1
    std::function<ssize_t(int fd, const char* dados, size_t tamanho)> escreve;
    std::function<int(int fd, mode_t modo)> ajustaModo;
    std::function<int(int fd)> sincroniza;
    std::function<int(int fd)> fecha;
    std::function<int(const char* de, const char* para)> renomeia;

    static const ChamadasArquivo& doSistema();
};

Resultado<void> GravaArquivoInteiro(const QString& caminho, const QByteArray& dados,
                                    PermissaoArquivo permissao = PermissaoArquivo::Herdada,
                                    const ChamadasArquivo& chamadas = ChamadasArquivo::doSistema());

// Copies origem over destino whole or not at all (origem is read whole first).
Resultado<void> CopiaArquivoInteiro(const QString& origem, const QString& destino,
                                    PermissaoArquivo permissao = PermissaoArquivo::Herdada,
                                    const ChamadasArquivo& chamadas = ChamadasArquivo::doSistema());

// Creates the file when missing and leaves it readable and writable by its owner only (0600).
Resultado<void> ArquivoSomenteDono(const QString& caminho);

}  // namespace emissor
