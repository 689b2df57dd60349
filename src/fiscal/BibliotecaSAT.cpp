/*
 * Wraps a SAT library loaded at run time. carrega resolves the library's exported C functions into
 * pointers, and each call method forwards to one pointer and copies the returned C string into a
 * QByteArray. carrega first drops any earlier load and succeeds only when the sale, cancellation
 * and status functions exist. The other five functions are optional; when one is missing, its
 * method answers nullopt. descarrega clears every pointer, so carregada and the call methods
 * report "not loaded" after a failed load, before a reload and on destruction.
 */
#include "fiscal/BibliotecaSAT.h"

#include <QFileInfo>

namespace emissor {
namespace {
// A null return becomes an empty array, not nullopt, so "function absent" and "no text" differ
// only in whether the optional holds a value.
std::optional<QByteArray> copia(const char* r) { return r ? QByteArray(r) : QByteArray(); }
}  // namespace

BibliotecaSAT::~BibliotecaSAT() { descarrega(); }

Resultado<void> BibliotecaSAT::carrega(const QString& caminho, ConvencaoChamadaSAT convencao) {
    // Any earlier load is dropped first, so a failed call leaves nothing from the previous library
    // usable.
    descarrega();
    // The calling convention is stored before the file check, so it is kept even when the load
    // fails.
    m_convencao = convencao;
    // Checking existence first gives a plain "not found" message instead of the loader's error
    // text.
    if (!QFileInfo::exists(caminho))
        return Falha{QStringLiteral("A biblioteca do SAT não foi encontrada: ") + caminho};
    m_lib.setFileName(caminho);
    // Loaded once per process: an unload leaves it mapped, so the next emission does not pay
    // again for the device library, its dependencies and their start-up.
    m_lib.setLoadHints(QLibrary::PreventUnloadHint);
    if (!m_lib.load())
        return Falha{QStringLiteral("Não foi possível carregar a biblioteca do SAT: ") +
                     m_lib.errorString()};
    m_fnCancela = reinterpret_cast<FnCancela>(m_lib.resolve("CancelarUltimaVenda"));
    m_fnStatus = reinterpret_cast<FnCodigo>(m_lib.resolve("ConsultarStatusOperacional"));
    m_fnConsulta = reinterpret_cast<FnSessao>(m_lib.resolve("ConsultarSAT"));
    m_fnAtiva = reinterpret_cast<FnAtiva>(m_lib.resolve("AtivarSAT"));
    m_fnAssocia = reinterpret_cast<FnAssocia>(m_lib.resolve("AssociarAssinatura"));
    m_fnNumeroSessao = reinterpret_cast<FnNumeroSessao>(m_lib.resolve("ConsultarNumeroSessao"));
    m_fnUltimaSessao = reinterpret_cast<FnCodigo>(m_lib.resolve("ConsultarUltimaSessaoFiscal"));
    // The sale function is kept in a local and reaches m_fnVenda only after all three checks pass;
    // since carregada() reads m_fnVenda, a failed load never looks loaded.
    auto venda = reinterpret_cast<FnVenda>(m_lib.resolve("EnviarDadosVenda"));
    // The checks run in this order, so the message names the first missing function; e.g. a
    // library lacking both the sale and status functions reports EnviarDadosVenda.
    for (const auto& [nome, ok] :
         {std::pair{"EnviarDadosVenda", venda != nullptr},
          std::pair{"CancelarUltimaVenda", m_fnCancela != nullptr},
          std::pair{"ConsultarStatusOperacional", m_fnStatus != nullptr}}) {
        if (ok) continue;
        // Clears the optional pointers already resolved above and releases the library before
        // failing.
        descarrega();
        return Falha{QStringLiteral("A biblioteca do SAT %1 não tem a função %2")
                         .arg(caminho, QLatin1String(nome))};
    }
    m_fnVenda = venda;
    return {};
}

void BibliotecaSAT::descarrega() {
    // Pointers are cleared before the unload, so no method calls into the library after this.
    m_fnVenda = nullptr;
    m_fnCancela = nullptr;
    m_fnStatus = nullptr;
    m_fnConsulta = nullptr;
    m_fnAtiva = nullptr;
    m_fnAssocia = nullptr;
    m_fnNumeroSessao = nullptr;
    m_fnUltimaSessao = nullptr;
    if (m_lib.isLoaded()) m_lib.unload();
}

// Every wrapper follows the same steps: nullopt when the pointer is null, otherwise a call with
// constData pointers, which QByteArray keeps NUL-terminated, and an immediate copy of the answer.
std::optional<QByteArray> BibliotecaSAT::EnviarDadosVenda(int s, const QByteArray& c,
                                                          const QByteArray& d) {
    if (!m_fnVenda) return std::nullopt;
    return copia(m_fnVenda(s, c.constData(), d.constData()));
}

std::optional<QByteArray> BibliotecaSAT::CancelarUltimaVenda(int s, const QByteArray& c,
                                                             const QByteArray& k,
                                                             const QByteArray& d) {
    if (!m_fnCancela) return std::nullopt;
    return copia(m_fnCancela(s, c.constData(), k.constData(), d.constData()));
}

std::optional<QByteArray> BibliotecaSAT::ConsultarStatusOperacional(int s, const QByteArray& c) {
    if (!m_fnStatus) return std::nullopt;
    return copia(m_fnStatus(s, c.constData()));
}

std::optional<QByteArray> BibliotecaSAT::ConsultarSAT(int s) {
    if (!m_fnConsulta) return std::nullopt;
    return copia(m_fnConsulta(s));
}

std::optional<QByteArray> BibliotecaSAT::AtivarSAT(int s, int sub, const QByteArray& c,
                                                   const QByteArray& cnpj, int uf) {
    if (!m_fnAtiva) return std::nullopt;
    return copia(m_fnAtiva(s, sub, c.constData(), cnpj.constData(), uf));
}

std::optional<QByteArray> BibliotecaSAT::AssociarAssinatura(int s, const QByteArray& c,
                                                            const QByteArray& cnpjs,
                                                            const QByteArray& a) {
    if (!m_fnAssocia) return std::nullopt;
    return copia(m_fnAssocia(s, c.constData(), cnpjs.constData(), a.constData()));
}

std::optional<QByteArray> BibliotecaSAT::ConsultarNumeroSessao(int s, const QByteArray& c,
                                                               int consultada) {
    if (!m_fnNumeroSessao) return std::nullopt;
    return copia(m_fnNumeroSessao(s, c.constData(), consultada));
}

std::optional<QByteArray> BibliotecaSAT::ConsultarUltimaSessaoFiscal(int s, const QByteArray& c) {
    if (!m_fnUltimaSessao) return std::nullopt;
    return copia(m_fnUltimaSessao(s, c.constData()));
}

}  // namespace emissor
