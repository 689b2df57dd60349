#include "platform/BibliotecaDinamica.h"

#include <QLibrary>

namespace emissor {

struct BibliotecaDinamica::Dados {
    QLibrary biblioteca;
};

BibliotecaDinamica::BibliotecaDinamica(QString nome, int versao, QString uso)
    : m_nome(std::move(nome)),
      m_uso(std::move(uso)),
      m_versao(versao),
      m_d(std::make_unique<Dados>()) {}

// The library stays mapped until the process ends: its functions may still be in use by
// objects the feature handed out (QLibrary unloads nothing on destruction).
BibliotecaDinamica::~BibliotecaDinamica() = default;

QString BibliotecaDinamica::nomeArquivo() const {
    return QStringLiteral("lib%1.so.%2").arg(m_nome).arg(m_versao);
}

Resultado<void> BibliotecaDinamica::carrega() {
    std::call_once(m_uma, [this] {
        m_d->biblioteca.setFileNameAndVersion(m_nome, m_versao);
        if (m_d->biblioteca.load()) return;
        m_carga = Falha{QStringLiteral("A biblioteca %1 (%2) não está instalada: %3")
                            .arg(nomeArquivo(), m_uso, m_d->biblioteca.errorString())};
    });
    return m_carga;
}

Resultado<void*> BibliotecaDinamica::simbolo(const char* nome) {
    if (const Resultado<void> r = carrega(); !r) return Falha{r.erro()};
    if (QFunctionPointer f = m_d->biblioteca.resolve(nome)) return reinterpret_cast<void*>(f);
    return Falha{QStringLiteral("A biblioteca %1 (%2) instalada não tem a função %3: "
                                "atualize-a")
                     .arg(nomeArquivo(), m_uso, QString::fromLatin1(nome))};
}

}  // namespace emissor
