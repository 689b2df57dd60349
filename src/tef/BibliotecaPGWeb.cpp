/*
 * Loads a payment library at run time with QLibrary, resolves its entry points into function
 * pointers and wraps each call. Every call is timed into one counter shared by the whole process.
 * carrega must succeed before any wrapper is called; it refuses a library that lacks a required
 * function, and unloads it. The version is read from the digits at the end of the file's canonical
 * path, and it decides whether PW_End must be present. The result and display buffers are
 * allocated here and null-terminated after each call.
 */
#include "tef/BibliotecaPGWeb.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <atomic>
#include <chrono>

namespace emissor {
namespace {
// Resolved only to refuse an incomplete library: this client never calls them.
constexpr const char* kSoVerificadas[] = {
    "PW_iIdleProc",     "PW_iGetOperations",      "PW_iPPDisplay",    "PW_iPPWaitEvent",
    "PW_iPPGenericCMD", "PW_iTransactionInquiry", "PW_iPPGetUserData"};
}  // namespace

// Uses VersaoBiblioteca's own comparison against kVersaoComPWEnd.
bool temPWEnd(const VersaoBiblioteca& v) { return v >= kVersaoComPWEnd; }

std::optional<VersaoBiblioteca> versaoDoArquivo(const QString& caminho) {
    // Four dot-separated numbers at the very end: ".../lib.so.1.2.3.4" gives {1,2,3,4}. The
    // canonical path follows symbolic links, so a link named without a version still reaches the
    // numbered file. A path that does not exist gives an empty canonical path and so no version.
    static const QRegularExpression sufixo(QStringLiteral("\\.(\\d+)\\.(\\d+)\\.(\\d+)\\.(\\d+)$"));
    const auto m = sufixo.match(QFileInfo(caminho).canonicalFilePath());
    if (!m.hasMatch()) return std::nullopt;
    return VersaoBiblioteca{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                            m.captured(4).toInt()};
}

QString textoVersao(const VersaoBiblioteca& v) {
    return QStringLiteral("%1.%2.%3.%4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]);
}

namespace {
// One atomic counter for every instance and thread.
std::atomic<qint64> nanossegundos{0};

// Time spent inside the library, for the benchmark's split of the wall time.
template <class F, class... A>
auto mede(F f, A... a) {
    const auto inicio = std::chrono::steady_clock::now();
    auto r = f(a...);
    nanossegundos += std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::steady_clock::now() - inicio)
                         .count();
    return r;
}
}  // namespace

// The running total since the process started; nothing here resets it.
qint64 BibliotecaPGWeb::nanossegundosNaBiblioteca() { return nanossegundos.load(); }

BibliotecaPGWeb::~BibliotecaPGWeb() { descarrega(); }

Resultado<void> BibliotecaPGWeb::carrega(const QString& caminho) {
    // Loading again first drops any library already loaded.
    descarrega();
    m_versao = versaoDoArquivo(caminho);
    m_lib.setFileName(caminho);
    if (!m_lib.load())
        return Falha{
            QStringLiteral("Erro ao carregar \"%1\": %2").arg(caminho, m_lib.errorString())};
    QStringList faltando;
    // Missing names are collected instead of stopping at the first one, so the failure message
    // lists them all.
    auto resolve = [&](const char* nome) {
        QFunctionPointer f = m_lib.resolve(nome);
        if (!f) faltando << QLatin1String(nome);
        return f;
    };
    m_fInit = reinterpret_cast<FnTexto>(resolve("PW_iInit"));
    m_fNewTransac = reinterpret_cast<FnOper>(resolve("PW_iNewTransac"));
    m_fExecTransac = reinterpret_cast<FnExec>(resolve("PW_iExecTransac"));
    m_fGetResult = reinterpret_cast<FnGetResult>(resolve("PW_iGetResult"));
    m_fAddParam = reinterpret_cast<FnAddParam>(resolve("PW_iAddParam"));
    m_fConfirmation = reinterpret_cast<FnConfirm>(resolve("PW_iConfirmation"));
    m_fPPRemoveCard = reinterpret_cast<FnVazio>(resolve("PW_iPPRemoveCard"));
    m_fPPEventLoop = reinterpret_cast<FnEventLoop>(resolve("PW_iPPEventLoop"));
    m_fPPAbort = reinterpret_cast<FnVazio>(resolve("PW_iPPAbort"));
    m_fPPGetCard = reinterpret_cast<FnIndice>(resolve("PW_iPPGetCard"));
    m_fPPGoOnChip = reinterpret_cast<FnIndice>(resolve("PW_iPPGoOnChip"));
    m_fPPGetPIN = reinterpret_cast<FnIndice>(resolve("PW_iPPGetPIN"));
    m_fPPGetData = reinterpret_cast<FnIndice>(resolve("PW_iPPGetData"));
    m_fPPFinishChip = reinterpret_cast<FnIndice>(resolve("PW_iPPFinishChip"));
    m_fPPConfirmData = reinterpret_cast<FnIndice>(resolve("PW_iPPConfirmData"));
    // The pointers are thrown away; each name is only checked for presence.
    for (const char* nome : kSoVerificadas) resolve(nome);
    // A library whose version is unknown (no version in its name) is ended when it can be.
    const bool exigeEnd = m_versao && temPWEnd(*m_versao);
    m_fEnd = reinterpret_cast<FnTexto>(m_lib.resolve("PW_End"));
    if (exigeEnd && !m_fEnd) faltando << QStringLiteral("PW_End");
    // For a known version before PW_End, the pointer is cleared even if the library exports it, so
    // End just reports PWRET_OK.
    if (m_versao && !exigeEnd) m_fEnd = nullptr;
    if (!faltando.isEmpty()) {
        // On any missing function the library is unloaded and m_carregada stays false.
        descarrega();
        return Falha{QStringLiteral("A biblioteca \"%1\" não tem as funções: %2")
                         .arg(caminho, faltando.join(QStringLiteral(", ")))};
    }
    // The display buffer is sized once per load and reused by each PPEventLoop.
    m_display = QByteArray(pgweb::kTamanhoDisplay, '\0');
    m_carregada = true;
    return {};
}

void BibliotecaPGWeb::descarrega() {
    m_carregada = false;
    // With m_fEnd cleared, End answers PWRET_OK without calling into the library.
    m_fEnd = nullptr;
    if (m_lib.isLoaded()) m_lib.unload();
}

int16_t BibliotecaPGWeb::Init(const QByteArray& pasta) { return mede(m_fInit, pasta.constData()); }

int16_t BibliotecaPGWeb::End(const QByteArray& pasta) {
    // If there is no PW_End to call, it reports PWRET_OK.
    return m_fEnd ? mede(m_fEnd, pasta.constData()) : int16_t(pgweb::PWRET_OK);
}

int16_t BibliotecaPGWeb::NewTransac(uint8_t operacao) { return mede(m_fNewTransac, operacao); }

int16_t BibliotecaPGWeb::AddParam(uint16_t info, const QByteArray& valor) {
    return mede(m_fAddParam, info, valor.constData());
}

int16_t BibliotecaPGWeb::ExecTransac(pgweb::TPW_GetData* dados, int16_t* quantidade) {
    return mede(m_fExecTransac, dados, quantidade);
}

std::pair<int16_t, QByteArray> BibliotecaPGWeb::GetResult(uint16_t info) {
    // A zero-filled buffer of fixed size is passed to the library along with its size.
    QByteArray buffer(pgweb::kTamanhoResultado, '\0');
    const int16_t r = mede(m_fGetResult, info, buffer.data(), uint32_t(buffer.size()));
    buffer[buffer.size() - 1] = '\0';  // never trust the library to terminate it
    // On failure the text is empty; on success it runs up to the first null byte.
    return {r, r == pgweb::PWRET_OK ? QByteArray(buffer.constData()) : QByteArray()};
}

int16_t BibliotecaPGWeb::Confirmation(uint32_t status, const QByteArray& reqNum,
                                      const QByteArray& locRef, const QByteArray& extRef,
                                      const QByteArray& virtMerch, const QByteArray& authSyst) {
    return mede(m_fConfirmation, status, reqNum.constData(), locRef.constData(), extRef.constData(),
                virtMerch.constData(), authSyst.constData());
}

int16_t BibliotecaPGWeb::PassoPinPad(uint8_t tipoDado, uint16_t indice) {
    // Picks the pin-pad function for the data type; any other type gives PWRET_INVPARAM and calls
    // nothing.
    switch (tipoDado) {
        case pgweb::PWDAT_CARDINF:
            return mede(m_fPPGetCard, indice);
        case pgweb::PWDAT_PPENTRY:
            return mede(m_fPPGetData, indice);
        case pgweb::PWDAT_PPENCPIN:
            return mede(m_fPPGetPIN, indice);
        case pgweb::PWDAT_CARDOFF:
            return mede(m_fPPGoOnChip, indice);
        case pgweb::PWDAT_CARDONL:
            return mede(m_fPPFinishChip, indice);
        case pgweb::PWDAT_PPCONF:
            return mede(m_fPPConfirmData, indice);
        default:
            return pgweb::PWRET_INVPARAM;
    }
}

std::pair<int16_t, QByteArray> BibliotecaPGWeb::PPEventLoop() {
    // Cleared first, so text from the previous call cannot show through.
    m_display.fill('\0');
    const int16_t r = mede(m_fPPEventLoop, m_display.data(), uint32_t(m_display.size()));
    m_display[m_display.size() - 1] = '\0';
    // Takes the text up to the first null byte, at most 128 bytes, with the surrounding whitespace
    // trimmed.
    return {r,
            QByteArray(m_display.constData(), int(qstrnlen(m_display.constData(), 128))).trimmed()};
}

// Neither call takes arguments; both are still timed.
int16_t BibliotecaPGWeb::PPRemoveCard() { return mede(m_fPPRemoveCard); }
int16_t BibliotecaPGWeb::PPAbort() { return mede(m_fPPAbort); }

}  // namespace emissor
