#pragma once
// libcurl's functions the SMTP client uses, loaded with libcurl at the first e-mail (see
// platform/BibliotecaDinamica.h). The header gives the types only; nothing links libcurl.
#include "platform/Resultado.h"

#define CURL_DISABLE_TYPECHECK  // setopt is called through a pointer, not the checking macro
#include <curl/curl.h>

namespace emissor {

struct FuncoesCurl {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

// The table, libcurl loaded and initialised once per process; or why it cannot be
// ("A biblioteca libcurl.so.4 (envio de e-mail) não está instalada...").
Resultado<const FuncoesCurl*> Curl();

}  // namespace emissor
