#pragma once
// A shared library loaded at its first use, by its soname, rather than at the program's start:
// the features that need it (e-mail, archives) are rare, and a start that maps fewer libraries
// is a faster start for every call. A library that is missing or too old fails the feature that
// asked for it, with a message in Portuguese, never the start.
#include "platform/Resultado.h"

#include <QString>

#include <memory>
#include <mutex>

namespace emissor {

class BibliotecaDinamica {
public:
    // `nome` without "lib" and ".so" ("curl"), `versao` its soname's number (4 for
    // libcurl.so.4); `uso` says what it is for ("envio de e-mail").
    BibliotecaDinamica(QString nome, int versao, QString uso);
    ~BibliotecaDinamica();
    BibliotecaDinamica(const BibliotecaDinamica&) = delete;
    BibliotecaDinamica& operator=(const BibliotecaDinamica&) = delete;

    // Loads the library once; later calls answer the same. The failure names the library.
    Resultado<void> carrega();
    // The address of a function of the loaded library, or the reason it is not there.
    Resultado<void*> simbolo(const char* nome);

    QString nomeArquivo() const;

private:
    QString m_nome, m_uso;
    int m_versao;
    std::once_flag m_uma;
    Resultado<void> m_carga;
    struct Dados;
    std::unique_ptr<Dados> m_d;
};

// Fills a table of function pointers from a library, by name: `resolve(b, f.abre, "abre")`.
// False (with the reason in `erro`) when one is missing.
template <class F>
bool resolve(BibliotecaDinamica& b, F& funcao, const char* nome, QString& erro) {
    if (!erro.isEmpty()) return false;
    const Resultado<void*> s = b.simbolo(nome);
    if (!s) {
        erro = s.erro();
        return false;
    }
    funcao = reinterpret_cast<F>(*s);
    return true;
}

}  // namespace emissor
