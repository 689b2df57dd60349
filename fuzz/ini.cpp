// The INI reader and writer: on any file, a written key reads back (from the object and from
// a fresh reader) and every other value stays as it was.
#include "platform/ArquivoIni.h"
#include "platform/LinhasIni.h"

#include <QDir>
#include <QFile>

#include <unistd.h>
#include <cstdint>
#include <cstdlib>

using namespace emissor;

namespace {
// In memory when the system has it: every write is fsync'ed, which a disk makes slow. The
// file goes when the run ends (libFuzzer leaves through exit(), which runs destructors).
struct ArquivoDoProcesso {
    QString caminho = QDir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                                     : QDir::tempPath())
                          .filePath(QStringLiteral("fuzz_ini_%1.ini").arg(::getpid()));
    ~ArquivoDoProcesso() { QFile::remove(caminho); }
};

const QString& caminho() {
    static const ArquivoDoProcesso a;
    return a.caminho;
}

ValoresIni valoresDoArquivo() {
    QFile f(caminho());
    return f.open(QIODevice::ReadOnly) ? LeValoresIni(DivideLinhasIni(f.readAll())) : ValoresIni();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    {
        QFile f(caminho());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        f.write(reinterpret_cast<const char*>(dados), qint64(tamanho));
    }
    ValoresIni esperado = valoresDoArquivo();
    ArquivoIni ini(caminho());
    const QString secao = QStringLiteral("SAT"), chave = QStringLiteral("CodigoAtivacao");
    if (!ini.WriteString(secao, chave, QStringLiteral("novo"))) std::abort();
    esperado[NomeIni("SAT")][NomeIni("CodigoAtivacao")] = "novo";
    if (valoresDoArquivo() != esperado) std::abort();
    const ArquivoIni novo(caminho());
    if (ini.ReadString(secao, chave, QString()) != QLatin1String("novo") ||
        novo.ReadString(secao, chave, QString()) != QLatin1String("novo"))
        std::abort();
    if (!ini.DeleteKey(secao, chave)) std::abort();
    return 0;
}
