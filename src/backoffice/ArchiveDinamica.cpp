/*
 * Loads libarchive at run time and fills one table of its writer and entry functions, handing out
 * either the table or the reason it could not be built. carrega resolves every symbol into a
 * single ArchiveCarregada. Archive keeps that result in a function-local static, so loading
 * happens on the first call and every later call sees the same table or the same error.
 */
#include "backoffice/ArchiveDinamica.h"

#include "platform/BibliotecaDinamica.h"

namespace emissor {

namespace {

struct ArchiveCarregada {
    FuncoesArchive f;
    QString erro;
};

// Passes a field, the libarchive symbol's name as a string literal and the shared error text to
// resolve, so each field is filled from the symbol of the matching name.
#define RESOLVE(campo, nome) resolve(b, c.f.campo, #nome, c.erro)

ArchiveCarregada carrega() {
    // Static so the library stays loaded for the whole process and the pointers taken from it stay
    // usable after carrega returns.
    static BibliotecaDinamica b(QStringLiteral("archive"), 13,
                                QStringLiteral("arquivos compactados"));
    ArchiveCarregada c;
    RESOLVE(write_new, archive_write_new);
    RESOLVE(write_free, archive_write_free);
    RESOLVE(set_format_zip, archive_write_set_format_zip);
    RESOLVE(zip_deflate, archive_write_zip_set_compression_deflate);
    RESOLVE(set_format_7zip, archive_write_set_format_7zip);
    RESOLVE(set_options, archive_write_set_options);
    RESOLVE(open_filename, archive_write_open_filename);
    RESOLVE(write_header, archive_write_header);
    RESOLVE(write_data, archive_write_data);
    RESOLVE(write_close, archive_write_close);
    RESOLVE(error_string, archive_error_string);
    RESOLVE(entry_new, archive_entry_new);
    RESOLVE(entry_free, archive_entry_free);
    RESOLVE(entry_set_pathname_utf8, archive_entry_set_pathname_utf8);
    RESOLVE(entry_set_size, archive_entry_set_size);
    RESOLVE(entry_set_filetype, archive_entry_set_filetype);
    RESOLVE(entry_set_perm, archive_entry_set_perm);
    RESOLVE(entry_set_mtime, archive_entry_set_mtime);
    return c;
}

#undef RESOLVE

}  // namespace

Resultado<const FuncoesArchive*> Archive() {
    static const ArchiveCarregada c = carrega();  // thread-safe, once per process
    if (!c.erro.isEmpty()) return Falha{c.erro};
    return &c.f;
}

}  // namespace emissor
