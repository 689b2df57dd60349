#include "backoffice/ArquivoCompactado.h"

#include <archive.h>
#include <archive_entry.h>

#include <QFile>

#include <memory>

namespace emissor {

namespace {

struct LiberaArchive {
    void operator()(archive* a) const { archive_write_free(a); }
};
struct LiberaEntrada {
    void operator()(archive_entry* e) const { archive_entry_free(e); }
};

Falha erroDe(archive* a, const QString& caminho) {
    const char* texto = archive_error_string(a);
    return Falha{QStringLiteral("Não foi possível gravar o arquivo compactado %1: %2")
                     .arg(caminho, texto ? QString::fromUtf8(texto) : QStringLiteral("erro"))};
}

bool configura(archive* a, FormatoArquivo formato) {
    if (formato == FormatoArquivo::Zip)
        return archive_write_set_format_zip(a) == ARCHIVE_OK &&
               archive_write_zip_set_compression_deflate(a) == ARCHIVE_OK;
    return archive_write_set_format_7zip(a) == ARCHIVE_OK &&
           archive_write_set_options(a, "7zip:compression=lzma1,7zip:compression-level=5") ==
               ARCHIVE_OK;
}

bool escreve(archive* a, const EntradaArquivo& e) {
    std::unique_ptr<archive_entry, LiberaEntrada> entrada(archive_entry_new());
    const QByteArray nome = e.nome.toUtf8();
    archive_entry_set_pathname_utf8(entrada.get(), nome.constData());
    archive_entry_set_size(entrada.get(), e.dados.size());
    archive_entry_set_filetype(entrada.get(), AE_IFREG);
    archive_entry_set_perm(entrada.get(), 0644);
    if (e.modificado.isValid())
        archive_entry_set_mtime(entrada.get(), e.modificado.toSecsSinceEpoch(), 0);
    if (archive_write_header(a, entrada.get()) != ARCHIVE_OK) return false;
    return e.dados.isEmpty() ||
           archive_write_data(a, e.dados.constData(), size_t(e.dados.size())) == e.dados.size();
}

}  // namespace

Resultado<void> GravaArquivoCompactado(const QString& caminho, FormatoArquivo formato,
                                       const QList<EntradaArquivo>& entradas) {
    std::unique_ptr<archive, LiberaArchive> a(archive_write_new());
    const QByteArray destino = QFile::encodeName(caminho);
    bool ok = a && configura(a.get(), formato) &&
              archive_write_open_filename(a.get(), destino.constData()) == ARCHIVE_OK;
    for (qsizetype i = 0; ok && i < entradas.size(); ++i) ok = escreve(a.get(), entradas[i]);
    ok = ok && archive_write_close(a.get()) == ARCHIVE_OK;
    if (ok) return {};
    const Falha falha = erroDe(a.get(), caminho);
    a.reset();
    QFile::remove(caminho);
    return falha;
}

}  // namespace emissor
