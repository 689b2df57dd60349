#pragma once
// libarchive's functions the archive writer uses, loaded with libarchive at the first archive
// (see platform/BibliotecaDinamica.h). The headers give the types only; nothing links it.
#include "platform/Resultado.h"

#include <archive.h>
#include <archive_entry.h>

namespace emissor {

struct FuncoesArchive {
    decltype(&archive_write_new) write_new = nullptr;
    decltype(&archive_write_free) write_free = nullptr;
    decltype(&archive_write_set_format_zip) set_format_zip = nullptr;
    decltype(&archive_write_zip_set_compression_deflate) zip_deflate = nullptr;
    decltype(&archive_write_set_format_7zip) set_format_7zip = nullptr;
    decltype(&archive_write_set_options) set_options = nullptr;
    decltype(&archive_write_open_filename) open_filename = nullptr;
    decltype(&archive_write_header) write_header = nullptr;
    decltype(&archive_write_data) write_data = nullptr;
    decltype(&archive_write_close) write_close = nullptr;
    decltype(&archive_error_string) error_string = nullptr;
    decltype(&archive_entry_new) entry_new = nullptr;
    decltype(&archive_entry_free) entry_free = nullptr;
    decltype(&archive_entry_set_pathname_utf8) entry_set_pathname_utf8 = nullptr;
    decltype(&archive_entry_set_size) entry_set_size = nullptr;
    decltype(&archive_entry_set_filetype) entry_set_filetype = nullptr;
    decltype(&archive_entry_set_perm) entry_set_perm = nullptr;
    decltype(&archive_entry_set_mtime) entry_set_mtime = nullptr;
};

// The table, libarchive loaded once per process; or why it cannot be
// ("A biblioteca libarchive.so.13 (arquivos compactados) não está instalada...").
Resultado<const FuncoesArchive*> Archive();

}  // namespace emissor
