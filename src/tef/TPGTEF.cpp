/*
 * Drives one TEF session over the payment library. It resolves and loads the library, shared per
 * path for the process, then initialises and ends it, adds the fixed identification parameters,
 * reads the references needed to confirm or undo a transaction, and calls the confirmation.
 * Notifications go through m_ctrl, which must point at a live notification while InicializarDLL,
 * FinalizarDLL, ConfirmaTransacao or CancelarCaptura run; ConfirmaGuardada sets and clears it
 * itself. m_retorno.confirmacao is the shared slot: GetParamConfirma or GetParamPendenteConfirma
 * fill it, and the confirmation calls read it.
 */
#include "tef/TPGTEF.h"

#include "frame/ExibeMensagem.h"
#include "tef/PastaTEF.h"
#include "tef/TextosTEF.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <map>

namespace emissor {
using namespace pgweb;
namespace {
QString q(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

// A library bound once stays loaded for the process: each operation then skips the load.
QMutex travaBibliotecas;
std::map<QString, std::shared_ptr<BibliotecaPGWeb>> bibliotecas;

// Answers the cached library for the path, or loads it; a failed load is not cached, so the next
// call tries again.
Resultado<std::shared_ptr<BibliotecaPGWeb>> biblioteca(const QString& caminho) {
    QMutexLocker trava(&travaBibliotecas);
    if (auto it = bibliotecas.find(caminho); it != bibliotecas.end()) return it->second;
    auto lib = std::make_shared<BibliotecaPGWeb>();
    if (auto r = lib->carrega(caminho); !r) return Falha{r.erro()};
    bibliotecas.emplace(caminho, lib);
    return lib;
}
}  // namespace

TPGTEF::TPGTEF(ConfigTEF config, std::shared_ptr<ControleTEF> controle)
    : m_config(std::move(config)),
      m_controle(std::move(controle)),
      m_log(m_config.pastaTEF),
      m_ini(m_config.pastaTEF + QStringLiteral("TEF.ini")),
      m_pastaBytes(QDir::toNativeSeparators(QDir(m_config.pastaTEF).absolutePath()).toLocal8Bit()),
      m_dados(std::make_unique<TPW_GetData[]>(kRegistrosGetData)) {
    // The folder is made before the first log line is written.
    QDir().mkpath(m_config.pastaTEF);
    GravaLogTEF(QStringLiteral("TPGTEF.Create"));
}

TPGTEF::~TPGTEF() = default;

bool TPGTEF::SyncMethodsPGWebDLL() {
    // DLLPayGo from TEF.ini's GERAL section takes precedence over PathPGWebLib and the TEF
    // folder's copy.
    const CaminhoPGWeb c =
        caminhoPGWebLib(m_ini.ReadString(QStringLiteral("GERAL"), QStringLiteral("DLLPayGo"), {}),
                        m_config.pathPGWebLib, m_config.pastaTEF);
    auto erro = [&](const QString& texto) {
        GravaLogTEF(texto);
        ExibeMensagem(texto, QStringLiteral("ERRO"), EstiloWin::MB_ICONERROR);
        return false;
    };
    // The hint depends on the path's source: with PathPGWebLib set, the operator is sent to the
    // library's provider; otherwise the operator is told to reinstall.
    if (!QFileInfo::exists(c.caminho))
        return erro(QStringLiteral("O arquivo ") + q(c.caminho) +
                    QStringLiteral(" não foi encontrado.\r\rPara resolver este erro, ") +
                    (c.consultouAmbiente ? QStringLiteral("entre em contato com a empresa PayGo.")
                                         : QStringLiteral("instale novamente o software.")));
    // The file's version, when it can be read, only adds to the log and error texts.
    const auto versao = versaoDoArquivo(c.caminho);
    GravaLogTEF(QStringLiteral("Inicializando carregamento de ") + q(c.caminho) +
                (versao ? QStringLiteral(" - Versão ") + textoVersao(*versao) : QString()));
    const auto r = biblioteca(c.caminho);
    if (!r) {
        GravaLogTEF(r.erro());
        GravaLogTEF(QStringLiteral("Erro ao carregar funções da DLL"));
        return erro(
            QStringLiteral("ERRO ao ler o arquivo ") + q(c.caminho) +
            (versao ? QStringLiteral(" (versão ") + textoVersao(*versao) + u')' : QString()) +
            QStringLiteral(".\r\r") + r.erro());
    }
    // m_lib shares the cached library; no library call in this class is valid before this returns
    // true.
    m_lib = r.valor();
    GravaLogTEF(QStringLiteral("Carregamento de ") + q(c.caminho) +
                QStringLiteral(" realizado com sucesso."));
    return true;
}

void TPGTEF::InicializarDLL() {
    AvisoProcessando = true;
    m_ctrl->ExibirMensagem(QStringLiteral("Iniciando TEF..."));
    GravaLogTEF(QStringLiteral("PW_iInit( ") + QString::fromLocal8Bit(m_pastaBytes) +
                QStringLiteral(" )"));
    // Init runs at most once per session; a second call only logs and leaves the library as it is.
    if (PGWebDLLInicializada) {
        GravaLogTEF(QStringLiteral("ERRO: PGWebLib.dll está inicializada."));
        return;
    }
    const int16_t r = m_lib->Init(m_pastaBytes);
    GravaLogTEF(QStringLiteral("Resultado: %1").arg(r));
    // Only PWRET_OK marks the session initialised, which FinalizarDLL and CancelarCaptura then
    // require.
    PGWebDLLInicializada = r == PWRET_OK;
    if (!PGWebDLLInicializada)
        GravaLogTEF(QStringLiteral("ERRO: PGWebLib.dll não foi inicializada."));
}

void TPGTEF::FinalizarDLL() {
    // End is called only for libraries that report DLLNova; for others nothing happens, not even
    // the message.
    if (!m_lib->DLLNova()) return;
    m_ctrl->ExibirMensagem(QStringLiteral("Finalizando TEF..."));
    GravaLogTEF(QStringLiteral("PW_End"));
    if (!PGWebDLLInicializada) {
        GravaLogTEF(QStringLiteral("ERRO: PGWebLib.dll não está inicializada."));
        return;
    }
    GravaLogTEF(QStringLiteral("Resultado: %1").arg(m_lib->End(m_pastaBytes)));
    // Cleared whatever End answered, so the next InicializarDLL calls Init again.
    PGWebDLLInicializada = false;
}

int16_t TPGTEF::addParam(uint16_t info, const QString& valor) {
    // Values cross to the library in the local 8-bit encoding, and results are read back the same
    // way.
    return m_lib->AddParam(info, valor.toLocal8Bit());
}

QString TPGTEF::resultado(uint16_t info) {
    return QString::fromLocal8Bit(m_lib->GetResult(info).second);
}

void TPGTEF::AddParamsObrigatorios(bool isVendaPIX) {
    // Five fixed parameters: PWINFO_AUTCAP differs between PIX and card sales, and the merchant's
    // CNPJ comes from CNPJLojista.
    const std::pair<const char*, std::pair<uint16_t, QString>> params[] = {
        {"PWINFO_AUTNAME", {PWINFO_AUTNAME, QStringLiteral("viz.uvu")}},
        {"PWINFO_AUTVER", {PWINFO_AUTVER, QStringLiteral("1.3")}},
        {"PWINFO_AUTDEV", {PWINFO_AUTDEV, QStringLiteral("VELDAR RIVUDORERU DE SOLUCOES LTDA")}},
        {"PWINFO_AUTCAP",
         {PWINFO_AUTCAP, isVendaPIX ? QStringLiteral("260") : QStringLiteral("4")}},
        {"PWINFO_MERCHCNPJCPF", {PWINFO_MERCHCNPJCPF, CNPJLojista}},
    };
    for (const auto& [nome, p] : params) {
        GravaLogTEF(QStringLiteral("AddParam( %1, %2 )").arg(QLatin1String(nome), p.second));
        addParam(p.first, p.second);
    }
}

void TPGTEF::GetParamConfirma() {
    GravaLogTEF(QStringLiteral("Iniciando GetParamConfirma - PW_iGetResult( PWINFO_REQNUM )"));
    auto& c = m_retorno.confirmacao;
    // Each reference is cut to its field's size: 11, then 51, 51, 19 and 21 bytes.
    c.reqNum = m_lib->GetResult(PWINFO_REQNUM).second.left(11);
    const std::pair<const char*, std::pair<uint16_t, std::pair<QByteArray*, int>>> campos[] = {
        {"PWINFO_AUTEXTREF", {PWINFO_AUTEXTREF, {&c.extRef, 51}}},
        {"PWINFO_AUTLOCREF", {PWINFO_AUTLOCREF, {&c.locRef, 51}}},
        {"PWINFO_VIRTMERCH", {PWINFO_VIRTMERCH, {&c.virtMerch, 19}}},
        {"PWINFO_AUTHSYST", {PWINFO_AUTHSYST, {&c.authSyst, 21}}},
    };
    for (const auto& [nome, campo] : campos) {
        GravaLogTEF(QStringLiteral("PW_iGetResult( %1 )").arg(QLatin1String(nome)));
        *campo.second.first = m_lib->GetResult(campo.first).second.left(campo.second.second);
    }
    GravaLogTEF(QStringLiteral("Finalizou GetParamConfirma"));
}

void TPGTEF::GetParamPendenteConfirma() {
    GravaLogTEF(QStringLiteral("GetParamPendenteConfirma"));
    auto& c = m_retorno.confirmacao;
    // The same five references, read from the pending-transaction identifiers instead of the
    // current transaction's.
    c.reqNum = m_lib->GetResult(PWINFO_PNDREQNUM).second.left(11);
    c.extRef = m_lib->GetResult(PWINFO_PNDAUTEXTREF).second.left(51);
    c.locRef = m_lib->GetResult(PWINFO_PNDAUTLOCREF).second.left(51);
    c.virtMerch = m_lib->GetResult(PWINFO_PNDVIRTMERCH).second.left(19);
    c.authSyst = m_lib->GetResult(PWINFO_PNDAUTHSYST).second.left(21);
}

int16_t TPGTEF::ConfirmaTransacao() {
    // After an operator cancel nothing is confirmed and PWRET_OK is answered, so the caller sees
    // no error.
    if (cancelado()) return PWRET_OK;
    m_ctrl->HabilitarCancelar(false);
    GravaLogTEF(QStringLiteral("Confirmando transação - PW_iConfirmation( PWCNF_CNF_AUTO )"));
    const auto& c = m_retorno.confirmacao;
    const int16_t r =
        m_lib->Confirmation(PWCNF_CNF_AUTO, c.reqNum, c.locRef, c.extRef, c.virtMerch, c.authSyst);
    GravaLogTEF(QStringLiteral("Resultado: %1").arg(r));
    return r;
}

int16_t TPGTEF::CancelaTransacao() {
    GravaLogTEF(
        QStringLiteral("CancelaTransacao - PW_iConfirmation( PWEnums.PWCNF_REV_MANU_AUT )"));
    const auto& c = m_retorno.confirmacao;
    // PWCNF_REV_MANU_AUT undoes the transaction identified by the same five references.
    const int16_t r = m_lib->Confirmation(PWCNF_REV_MANU_AUT, c.reqNum, c.locRef, c.extRef,
                                          c.virtMerch, c.authSyst);
    GravaLogTEF(QStringLiteral("Resultado: %1. PW_iGetResult( PWINFO_RESULTMSG )").arg(r));
    GravaLogTEF(QStringLiteral("Resultado: %1").arg(m_lib->GetResult(PWINFO_RESULTMSG).first));
    return r;
}

void TPGTEF::CancelarCaptura() {
    // There is nothing to undo unless the library was initialised and the operation marked a
    // transaction as started.
    if (!PGWebDLLInicializada || !m_controle->TransacaoIniciada) return;
    GravaLogTEF(QStringLiteral("CancelarCaptura"));
    m_ctrl->ExibirMensagem(QStringLiteral("Cancelando transação..."));
    GetParamConfirma();
    // Whitespace around reqNum is removed before the completeness check.
    m_retorno.confirmacao.reqNum = m_retorno.confirmacao.reqNum.trimmed();
    // With any reference empty, the undo is skipped and confirmacaoExigida is left as it was.
    if (!m_retorno.confirmacao.completos()) return;
    CancelaTransacao();
    // After the undo the caller is no longer asked to confirm, whatever CancelaTransacao answered.
    m_retorno.confirmacaoExigida = false;
}

// A stored transaction is confirmed or undone in a session of its own.
int16_t TPGTEF::ConfirmaGuardada(const DadosConfirmacaoTEF& dados, bool confirma) {
    // A notification that drops everything, since no window shows this session.
    struct Nula : INotificaoIntf {
        void ExibirMensagem(const QString&) override {}
        void CorMensagem(int) override {}
        void ExibirQRCode(const QString&) override {}
        void SetCancelamento(bool) override {}
        void ClicarCancelar() override {}
        void HabilitarCancelar(bool) override {}
    } nula;
    // m_ctrl points at this stack object only for the duration of the call and is reset before
    // returning.
    m_ctrl = &nula;
    InicializarDLL();
    m_retorno.confirmacao = dados;
    // True confirms through ConfirmaTransacao, which answers PWRET_OK without calling the library
    // when a cancel is set; false undoes.
    const int16_t r = confirma ? ConfirmaTransacao() : CancelaTransacao();
    FinalizarDLL();
    m_ctrl = nullptr;
    return r;
}

void TPGTEF::mostraResultMsg() {
    const auto [r, texto] = m_lib->GetResult(PWINFO_RESULTMSG);
    const QString msg = QString::fromLocal8Bit(texto);
    // A failed read only logs its code; the window keeps its current message.
    if (r != PWRET_OK) {
        GravaLogTEF(QStringLiteral("ERRO: PW_iGetResult( PWINFO_RESULTMSG ) retornou %1").arg(r));
        return;
    }
    // The text is cleaned by LimpaMensagem for display but logged raw.
    m_ctrl->ExibirMensagem(LimpaMensagem(msg));
    GravaLogTEF(QStringLiteral("Retorno de PW_iGetResult( PWINFO_RESULTMSG ): ") + msg);
}

int16_t TPGTEF::execTransac(int capacidade, int16_t* quantidade) {
    // Every request record is zeroed, so nothing from a previous round is read.
    std::fill_n(reinterpret_cast<char*>(m_dados.get()), sizeof(TPW_GetData) * kRegistrosGetData,
                '\0');
    *quantidade = int16_t(capacidade);
    // quantidade holds the capacity on entry, and the library's answer is clamped to 0..capacity:
    // 15 with capacity 11 becomes 11, and -1 becomes 0.
    const int16_t r = m_lib->ExecTransac(m_dados.get(), quantidade);
    *quantidade = std::clamp<int16_t>(*quantidade, 0, int16_t(capacidade));
    return r;
}

}  // namespace emissor
