/*
 * Loads libcurl at run time, resolves the functions the SMTP client calls and runs
 * curl_global_init once. Curl keeps the first outcome in a function-local static, so every call
 * returns the same table or the same error text.
 */
#include "backoffice/CurlDinamica.h"

#include "platform/BibliotecaDinamica.h"

namespace emissor {

namespace {

struct CurlCarregada {
    FuncoesCurl f;
    QString erro;
};

#define RESOLVE(campo, nome) resolve(b, c.f.campo, #nome, c.erro)

CurlCarregada carrega() {
    static BibliotecaDinamica b(QStringLiteral("curl"), 4, QStringLiteral("envio de e-mail"));
    CurlCarregada c;
    RESOLVE(global_init, curl_global_init);
    RESOLVE(easy_init, curl_easy_init);
    RESOLVE(easy_setopt, curl_easy_setopt);
    RESOLVE(easy_perform, curl_easy_perform);
    RESOLVE(easy_cleanup, curl_easy_cleanup);
    RESOLVE(easy_strerror, curl_easy_strerror);
    RESOLVE(slist_append, curl_slist_append);
    RESOLVE(slist_free_all, curl_slist_free_all);
    // Global initialisation runs only when every symbol resolved. If it fails, that failure
    // becomes the error every later call reports.
    if (c.erro.isEmpty() && c.f.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        c.erro = QStringLiteral("Não foi possível iniciar a biblioteca libcurl (envio de e-mail)");
    return c;
}

#undef RESOLVE

}  // namespace

Resultado<const FuncoesCurl*> Curl() {
    static const CurlCarregada c = carrega();  // thread-safe, once per process
    if (!c.erro.isEmpty()) return Falha{c.erro};
    return &c.f;
}

}  // namespace emissor
