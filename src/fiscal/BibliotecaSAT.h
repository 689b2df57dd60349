#pragma once
// A SAT maker's library, loaded by path and called through the C functions every maker exports.
#include "fiscal/FabricantesSAT.h"
#include "platform/Resultado.h"

#include <QByteArray>
#include <QLibrary>
#include <QString>
#include <optional>

namespace emissor {

class BibliotecaSAT {
public:
    BibliotecaSAT() = default;
    ~BibliotecaSAT();
    BibliotecaSAT(const BibliotecaSAT&) = delete;
    BibliotecaSAT& operator=(const BibliotecaSAT&) = delete;

    // Loads the file and resolves the functions a checkout needs; fails with the reason.
    // The calling convention matters only for 32-bit Windows libraries; it is kept as data.
    Resultado<void> carrega(const QString& caminho, ConvencaoChamadaSAT convencao);
    void descarrega();
    bool carregada() const { return m_fnVenda != nullptr; }
    ConvencaoChamadaSAT convencao() const { return m_convencao; }

    // Each call answers the library's text, copied at once (the buffer is the library's), or
    // nothing when the library does not export that function.
    std::optional<QByteArray> EnviarDadosVenda(int sessao, const QByteArray& codigo,
                                               const QByteArray& dados);
    std::optional<QByteArray> CancelarUltimaVenda(int sessao, const QByteArray& codigo,
                                                  const QByteArray& chave, const QByteArray& dados);
    std::optional<QByteArray> ConsultarStatusOperacional(int sessao, const QByteArray& codigo);
    std::optional<QByteArray> ConsultarSAT(int sessao);
    std::optional<QByteArray> AtivarSAT(int sessao, int subComando, const QByteArray& codigo,
                                        const QByteArray& cnpj, int cUF);
    std::optional<QByteArray> AssociarAssinatura(int sessao, const QByteArray& codigo,
                                                 const QByteArray& cnpjs,
                                                 const QByteArray& assinatura);
    // The answer a past session gave, and that of the last sale or cancellation (not every
    // maker exports the latter).
    std::optional<QByteArray> ConsultarNumeroSessao(int sessao, const QByteArray& codigo,
                                                    int sessaoConsultada);
    std::optional<QByteArray> ConsultarUltimaSessaoFiscal(int sessao, const QByteArray& codigo);

private:
    using FnVenda = const char* (*)(int, const char*, const char*);
    using FnCancela = const char* (*)(int, const char*, const char*, const char*);
    using FnCodigo = const char* (*)(int, const char*);
    using FnSessao = const char* (*)(int);
    using FnAtiva = const char* (*)(int, int, const char*, const char*, int);
    using FnAssocia = const char* (*)(int, const char*, const char*, const char*);
    using FnNumeroSessao = const char* (*)(int, const char*, int);

    QLibrary m_lib;
    ConvencaoChamadaSAT m_convencao = ConvencaoChamadaSAT::Stdcall;
    FnVenda m_fnVenda = nullptr;
    FnCancela m_fnCancela = nullptr;
    FnCodigo m_fnStatus = nullptr;
    FnSessao m_fnConsulta = nullptr;
    FnAtiva m_fnAtiva = nullptr;
    FnAssocia m_fnAssocia = nullptr;
    FnNumeroSessao m_fnNumeroSessao = nullptr;
    FnCodigo m_fnUltimaSessao = nullptr;
};

}  // namespace emissor
