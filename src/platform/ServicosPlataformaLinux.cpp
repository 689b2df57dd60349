/*
 * The Linux side of the platform services: it finds the data root and special folders, keeps one
 * running copy through a lock file in the data root, and names the account. TravaInstanciaUnica
 * stores a lock it wins in a file-scope pointer, so the lock lasts until LiberaInstancia resets it
 * or the process ends. When the lock is refused, a trial write tells another copy apart from a
 * folder that cannot be written.
 */
#include "platform/ServicosPlataforma.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>
#include <cerrno>
#include <memory>
#include <stdexcept>

namespace emissor {
namespace {
std::unique_ptr<QLockFile> g_trava;
}

QString PastaDadosRaiz() {
    const QString env = qEnvironmentVariable("VELDAR_DADOS");
    // cleanPath drops a trailing separator and folds "." and "..", e.g. "/srv/dados/" becomes
    // "/srv/dados".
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
    // An empty location, or a folder that cannot be created when criar is true, throws instead of
    // returning.
    if (pasta.isEmpty() || (criar && !QDir().mkpath(pasta)))
        throw std::runtime_error("Erro ao solicitar a pasta.");
    return pasta;
}

namespace {

// The lock file does not say why it failed: a small file written and synced in the folder does.
int erroGravacao(const QString& pasta) {
    const QByteArray caminho =
        QFile::encodeName(QDir(pasta).filePath(QStringLiteral(".gravacao-%1").arg(getpid())));
    const int fd = ::open(caminho.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    int erro = 0;
    // fsync brings out a full disk or quota that a buffered write may not report. The probe file
    // is removed either way, and 0 means both steps worked.
    if (::write(fd, "x", 1) != 1 || ::fsync(fd) != 0) erro = errno;
    ::close(fd);
    ::unlink(caminho.constData());
    return erro;
}

QString motivoSemGravacao(const QString& raiz) {
    if (!QDir(raiz).exists())
        return QStringLiteral("A pasta de dados %1 não existe e não pôde ser criada.").arg(raiz);
    const int erro = erroGravacao(raiz);
    if (erro == ENOSPC || erro == EDQUOT)
        return QStringLiteral("Não há espaço livre no disco da pasta de dados %1.").arg(raiz);
    if (erro == EROFS || erro == EACCES || erro == EPERM)
        return QStringLiteral("A pasta de dados %1 é somente leitura (sem permissão de gravação).")
            .arg(raiz);
    return QStringLiteral("Não foi possível gravar na pasta de dados %1 (erro %2).")
        .arg(raiz)
        .arg(erro);
}

}  // namespace

TravaInstancia TravaInstanciaUnica(const QString& nome) {
    const QString raiz = PastaDadosRaiz();
    // The result is ignored: a root that cannot be created shows up below as a lock failure, and
    // motivoSemGravacao explains it.
    QDir().mkpath(raiz);
    auto trava = std::make_unique<QLockFile>(QDir(raiz).filePath(nome + QStringLiteral(".lock")));
    trava->setStaleLockTime(0);  // a copy that died leaves no live lock behind
    if (trava->tryLock(0)) {
        g_trava = std::move(trava);
        return {};
    }
    // LockFailedError means another process holds the lock; every other error is treated as a
    // problem with the folder.
    if (trava->error() == QLockFile::LockFailedError) return {EstadoInstancia::OutraCopia, {}};
    return {EstadoInstancia::SemGravacao, motivoSemGravacao(raiz)};
}

bool InstanciaEmExecucao(const QString& nome) {
    // When no other copy runs, this call takes the lock itself and keeps it, so it is not a pure
    // query.
    return TravaInstanciaUnica(nome).estado != EstadoInstancia::Unica;
}

void LiberaInstancia() { g_trava.reset(); }

QString NomeUsuarioSistema() {
    // Uses the effective user ID's password entry; the USER variable is the fallback, and both are
    // cut to 250 characters.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name).left(250);
    return qEnvironmentVariable("USER").left(250);
}

}  // namespace emissor
