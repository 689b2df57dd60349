#include "platform/GravacaoInteira.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace emissor {
namespace {

QString motivo(int erro) { return QString::fromLocal8Bit(std::strerror(erro)); }

Falha falha(const QString& caminho, const QString& passo, int erro) {
    return Falha{QStringLiteral("Não foi possível gravar %1 (%2): %3")
                     .arg(QFileInfo(caminho).fileName(), passo, motivo(erro))};
}

// A name beside the target (the rename must not cross file systems) that no file holds.
QByteArray nomeTemporario(const QString& caminho) {
    return QFile::encodeName(caminho) + '.' + QByteArray::number(::getpid()) + '.' +
           QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
}

// What a writer killed before its rename left beside the target: only the files of processes
// that are gone, so a writer at work in another process keeps its own.
void limpaTemporariosOrfaos(const QString& caminho) {
    const QFileInfo alvo(caminho);
    const QString prefixo = alvo.fileName() + QLatin1Char('.');
    QDirIterator it(alvo.absolutePath(), QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QString nome = it.fileName();
        if (!nome.startsWith(prefixo) || !nome.endsWith(QStringLiteral(".tmp"))) continue;
        const QStringList partes = nome.mid(prefixo.size()).split(QLatin1Char('.'));
        bool ok = false;
        const long pid = partes.value(0).toLong(&ok);
        if (partes.size() != 3 || !ok || pid <= 0 || pid == long(::getpid())) continue;
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
        ::unlink(QFile::encodeName(it.filePath()).constData());
    }
}

// The mode to give the new file: -1 leaves what the creation (and the umask) gave.
int modoDesejado(const QByteArray& destino, PermissaoArquivo permissao) {
    if (permissao == PermissaoArquivo::SomenteDono) return 0600;
    struct stat st {};
    if (::stat(destino.constData(), &st) != 0) return -1;
    return int(st.st_mode & 07777);
}

// Writes until every byte is out; a short write is retried, a write of nothing is an error.
int escreveTudo(const ChamadasArquivo& c, int fd, const QByteArray& dados) {
    const char* p = dados.constData();
    size_t resta = static_cast<size_t>(dados.size());
    while (resta > 0) {
        const ssize_t n = c.escreve(fd, p, resta);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n == 0 ? ENOSPC : errno;
        p += n;
        resta -= static_cast<size_t>(n);
    }
    return 0;
}

// The rename is durable only once the folder's entry is on disk; past the rename the new file
// is in place, so a failure here is not reported.
void sincronizaPasta(const QString& caminho) {
    const int fd = ::open(QFile::encodeName(QFileInfo(caminho).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A link stays a link: its target is what gets written, as QSaveFile did.
QString alvoFinal(const QString& caminho) {
    const QFileInfo info(caminho);
    return info.isSymLink() ? info.symLinkTarget() : caminho;
}

}  // namespace

const ChamadasArquivo& ChamadasArquivo::doSistema() {
    static const ChamadasArquivo c{
        [](const char* caminho, mode_t modo) {
            return ::open(caminho, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, modo);
        },
        [](int fd, const char* dados, size_t tamanho) { return ::write(fd, dados, tamanho); },
        [](int fd, mode_t modo) { return ::fchmod(fd, modo); },
        [](int fd) { return ::fsync(fd); },
        [](int fd) { return ::close(fd); },
        [](const char* de, const char* para) { return ::rename(de, para); },
    };
    return c;
}

Resultado<void> GravaArquivoInteiro(const QString& caminhoDado, const QByteArray& dados,
                                    PermissaoArquivo permissao, const ChamadasArquivo& c) {
    const QString caminho = alvoFinal(caminhoDado);
    const QByteArray destino = QFile::encodeName(caminho);
    limpaTemporariosOrfaos(caminho);
    const QByteArray temporario = nomeTemporario(caminho);
    const int modo = modoDesejado(destino, permissao);
    const int fd = c.cria(temporario.constData(), modo < 0 ? 0666 : mode_t(modo));
    if (fd < 0) return falha(caminho, QStringLiteral("criação"), errno);
    int erro = 0;
    QString passo;
    const auto falhou = [&](const QString& nome, int e) {
        if (erro != 0) return;
        erro = e;
        passo = nome;
    };
    if (modo >= 0 && c.ajustaModo(fd, mode_t(modo)) != 0)
        falhou(QStringLiteral("permissões"), errno);
    else if (const int e = escreveTudo(c, fd, dados))
        falhou(QStringLiteral("escrita"), e);
    else if (c.sincroniza(fd) != 0)
        falhou(QStringLiteral("descarga no disco"), errno);
    // close reports the errors of a delayed write (NFS, quotas): it is a step like the others.
    if (c.fecha(fd) != 0) falhou(QStringLiteral("fechamento"), errno);
    if (erro == 0 && c.renomeia(temporario.constData(), destino.constData()) != 0)
        falhou(QStringLiteral("troca do arquivo"), errno);
    if (erro != 0) {
        ::unlink(temporario.constData());
        return falha(caminho, passo, erro);
    }
    sincronizaPasta(caminho);
    return {};
}

Resultado<void> CopiaArquivoInteiro(const QString& origem, const QString& destino,
                                    PermissaoArquivo permissao, const ChamadasArquivo& c) {
    QFile f(origem);
    if (!f.open(QIODevice::ReadOnly))
        return Falha{QStringLiteral("Não foi possível ler %1: %2").arg(origem, f.errorString())};
    const QByteArray dados = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return Falha{QStringLiteral("Não foi possível ler %1: %2").arg(origem, f.errorString())};
    return GravaArquivoInteiro(destino, dados, permissao, c);
}

Resultado<void> ArquivoSomenteDono(const QString& caminho) {
    const int fd = ::open(QFile::encodeName(caminho).constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return falha(caminho, QStringLiteral("criação"), errno);
    const int erro = ::fchmod(fd, 0600) == 0 ? 0 : errno;
    ::close(fd);
    if (erro != 0) return falha(caminho, QStringLiteral("permissões"), erro);
    return {};
}

}  // namespace emissor
