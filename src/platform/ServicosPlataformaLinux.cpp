#include "platform/ServicosPlataforma.h"

#include <pwd.h>
#include <unistd.h>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <memory>
#include <stdexcept>

namespace emissor {
namespace {
std::unique_ptr<QLockFile> g_trava;
}

QString PastaDadosRaiz() {
    const QString env = qEnvironmentVariable("VELDAR_DADOS");
    if (!env.isEmpty()) return QDir::cleanPath(env);
    return QDir::cleanPath(PastaEspecial(PastaEspecialId::DadosAplicacao, true) +
                           QStringLiteral("/VELDAR"));
}

QString PastaEspecial(PastaEspecialId id, bool criar) {
    QString pasta;
    switch (id) {
        case PastaEspecialId::DadosAplicacao:
            pasta = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
            break;
        case PastaEspecialId::ProgramFiles:
        case PastaEspecialId::ProgramFilesX86:
            pasta = QStringLiteral("/opt");  // where third-party device libraries are installed
            break;
    }
    if (pasta.isEmpty() || (criar && !QDir().mkpath(pasta)))
        throw std::runtime_error("Erro ao solicitar a pasta.");
    return pasta;
}

bool InstanciaEmExecucao(const QString& nome) {
    const QString raiz = PastaDadosRaiz();
    QDir().mkpath(raiz);
    auto trava = std::make_unique<QLockFile>(QDir(raiz).filePath(nome + QStringLiteral(".lock")));
    trava->setStaleLockTime(0);  // a copy that died leaves no live lock behind
    if (!trava->tryLock(0)) return true;
    g_trava = std::move(trava);
    return false;
}

void LiberaInstancia() { g_trava.reset(); }

QString NomeUsuarioSistema() {
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name).left(250);
    return qEnvironmentVariable("USER").left(250);
}

}  // namespace emissor
