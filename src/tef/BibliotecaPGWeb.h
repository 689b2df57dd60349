#pragma once
// The payment library, loaded by path and called through its exported C functions. Every
// entry point is resolved at load; a library missing one is refused with its name.
#include "platform/Resultado.h"
#include "tef/PGWebDefs.h"

#include <QByteArray>
#include <QLibrary>
#include <QString>
#include <array>
#include <optional>

namespace emissor {

// A file version, four numbers compared in order.
using VersaoBiblioteca = std::array<int, 4>;
// The version from which the library exports PW_End and expects it to be called.
constexpr VersaoBiblioteca kVersaoComPWEnd{4, 0, 34, 0};
bool temPWEnd(const VersaoBiblioteca& v);
// The version of a library file, from its name's numeric suffix (libx.so.4.0.34.0, the Linux
// convention); nothing when the name carries none.
std::optional<VersaoBiblioteca> versaoDoArquivo(const QString& caminho);
QString textoVersao(const VersaoBiblioteca& v);

class BibliotecaPGWeb {
public:
    BibliotecaPGWeb() = default;
    ~BibliotecaPGWeb();
    BibliotecaPGWeb(const BibliotecaPGWeb&) = delete;
    BibliotecaPGWeb& operator=(const BibliotecaPGWeb&) = delete;

    // Loads and binds; the failure names the file and what was missing.
    Resultado<void> carrega(const QString& caminho);
    bool carregada() const { return m_carregada; }
    // PW_End is exported and expected (new library versions).
    bool DLLNova() const { return m_fEnd != nullptr; }
    std::optional<VersaoBiblioteca> versao() const { return m_versao; }

    int16_t Init(const QByteArray& pasta);
    int16_t End(const QByteArray& pasta);
    int16_t NewTransac(uint8_t operacao);
    int16_t AddParam(uint16_t info, const QByteArray& valor);
    int16_t ExecTransac(pgweb::TPW_GetData* dados, int16_t* quantidade);
    // The code and, when 0, the value read.
    std::pair<int16_t, QByteArray> GetResult(uint16_t info);
    int16_t Confirmation(uint32_t status, const QByteArray& reqNum, const QByteArray& locRef,
                         const QByteArray& extRef, const QByteArray& virtMerch,
                         const QByteArray& authSyst);
    // A PIN-pad step on request `indice` of the last array (GetCard, GetPIN...).
    int16_t PassoPinPad(uint8_t tipoDado, uint16_t indice);
    // The code and the first 128 characters of the display, trimmed.
    std::pair<int16_t, QByteArray> PPEventLoop();
    int16_t PPRemoveCard();
    int16_t PPAbort();

    // Wall time spent inside library calls since the start, every library together.
    static qint64 nanossegundosNaBiblioteca();

private:
    using FnTexto = int16_t (*)(const char*);
    using FnVazio = int16_t (*)();
    using FnOper = int16_t (*)(uint8_t);
    using FnAddParam = int16_t (*)(uint16_t, const char*);
    using FnExec = int16_t (*)(pgweb::TPW_GetData*, int16_t*);
    using FnGetResult = int16_t (*)(uint16_t, char*, uint32_t);
    using FnConfirm = int16_t (*)(uint32_t, const char*, const char*, const char*, const char*,
                                  const char*);
    using FnIndice = int16_t (*)(uint16_t);
    using FnEventLoop = int16_t (*)(char*, uint32_t);

    void descarrega();

    QLibrary m_lib;
    bool m_carregada = false;
    std::optional<VersaoBiblioteca> m_versao;
    FnTexto m_fInit = nullptr;
    FnTexto m_fEnd = nullptr;
    FnOper m_fNewTransac = nullptr;
    FnAddParam m_fAddParam = nullptr;
    FnExec m_fExecTransac = nullptr;
    FnGetResult m_fGetResult = nullptr;
    FnConfirm m_fConfirmation = nullptr;
    FnEventLoop m_fPPEventLoop = nullptr;
    FnVazio m_fPPRemoveCard = nullptr;
    FnVazio m_fPPAbort = nullptr;
    FnIndice m_fPPGetCard = nullptr;
    FnIndice m_fPPGetPIN = nullptr;
    FnIndice m_fPPGetData = nullptr;
    FnIndice m_fPPGoOnChip = nullptr;
    FnIndice m_fPPFinishChip = nullptr;
    FnIndice m_fPPConfirmData = nullptr;
    QByteArray m_display;  // the library writes the PIN-pad's texts here
};

}  // namespace emissor
