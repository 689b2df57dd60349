/*
 * Writes a zip or 7z archive to a file through the libarchive table, with one regular-file entry
 * per EntradaArquivo. GravaArquivoCompactado gets the table; grava then opens the writer, sets the
 * format with configura, writes each entry with escreve and closes it. The first step that fails
 * stops all the rest. On failure the message is taken from the writer, the writer is freed and the
 * partial file is removed.
 */
#include "backoffice/ArquivoCompactado.h"

#include "backoffice/ArchiveDinamica.h"

#include <QFile>

#include <memory>

namespace emissor {

namespace {

// These deleters carry the table because the free functions can be reached only through it.
struct LiberaArchive {
    const FuncoesArchive* f;
    void operator()(archive* a) const { f->write_free(a); }
};
struct LiberaEntrada {
    const FuncoesArchive* f;
    void operator()(archive_entry* e) const { f->entry_free(e); }
};

Falha erroDe(const FuncoesArchive& f, archive* a, const QString& caminho) {
    // With no writer handle, as when write_new returned null, there is no libarchive text, so the
    // message ends in "erro".
    const char* texto = a ? f.error_string(a) : nullptr;
    return Falha{QStringLiteral("Não foi possível gravar o arquivo compactado %1: %2")
                     .arg(caminho, texto ? QString::fromUtf8(texto) : QStringLiteral("erro"))};
}

bool configura(const FuncoesArchive& f, archive* a, FormatoArquivo formato) {
    if (formato == FormatoArquivo::Zip)
        return f.set_format_zip(a) == ARCHIVE_OK && f.zip_deflate(a) == ARCHIVE_OK;
    return f.set_format_7zip(a) == ARCHIVE_OK &&
           f.set_options(a, "7zip:compression=lzma1,7zip:compression-level=5") == ARCHIVE_OK;
}

bool escreve(const FuncoesArchive& f, archive* a, const EntradaArquivo& e) {
    std::unique_ptr<archive_entry, LiberaEntrada> entrada(f.entry_new(), LiberaEntrada{&f});
    if (!entrada) return false;
    const QByteArray nome = e.nome.toUtf8();
    f.entry_set_pathname_utf8(entrada.get(), nome.constData());
    f.entry_set_size(entrada.get(), e.dados.size());
    f.entry_set_filetype(entrada.get(), AE_IFREG);
    f.entry_set_perm(entrada.get(), 0644);
    if (e.modificado.isValid())
        f.entry_set_mtime(entrada.get(), e.modificado.toSecsSinceEpoch(), 0);
    if (f.write_header(a, entrada.get()) != ARCHIVE_OK) return false;
    // Empty data skips write_data. Otherwise every byte must be accepted: 1000 bytes given must
    // return 1000.
    return e.dados.isEmpty() ||
           f.write_data(a, e.dados.constData(), size_t(e.dados.size())) == e.dados.size();
}

Resultado<void> grava(const FuncoesArchive& f, const QString& caminho, FormatoArquivo formato,
                      const QList<EntradaArquivo>& entradas) {
    std::unique_ptr<archive, LiberaArchive> a(f.write_new(), LiberaArchive{&f});
    const QByteArray destino = QFile::encodeName(caminho);
    // Any step that fails leaves ok false, so the entry loop and write_close are skipped and the
    // error path runs.
    bool ok = a && configura(f, a.get(), formato) &&
              f.open_filename(a.get(), destino.constData()) == ARCHIVE_OK;
    for (qsizetype i = 0; ok && i < entradas.size(); ++i) ok = escreve(f, a.get(), entradas[i]);
    ok = ok && f.write_close(a.get()) == ARCHIVE_OK;
    if (ok) return {};
    // The message is read before reset because its text comes from the writer handle. The writer
    // is freed before QFile::remove so that it releases the file first.
    const Falha falha = erroDe(f, a.get(), caminho);
    a.reset();
    QFile::remove(caminho);
    return falha;
}

}  // namespace

Resultado<void> GravaArquivoCompactado(const QString& caminho, FormatoArquivo formato,
                                       const QList<EntradaArquivo>& entradas) {
    const Resultado<const FuncoesArchive*> f = Archive();
    if (!f) return Falha{f.erro()};
    return grava(**f, caminho, formato, entradas);
}

}  // namespace emissor
