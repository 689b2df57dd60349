/*
 * Carries out the main window's actions apart from the window itself, reporting progress through
 * the Andamento it is given. PrimeiraAtivacao must run first: it logs the user in, checks the
 * store's tables and indexes, runs the check installed by defineVerificacaoBanco, reconciles a
 * pending cancellation, loads the payment forms and starts the internet-time fetch, recording that
 * start in m_dataHoraIniciada. The emission actions first pass VerificaConfiguracao, the XML files
 * need the configured flag, and the settings screen needs access level 3. Finaliza and the
 * destructor both stop the time fetch; the flag makes the later call do nothing.
 */
#include "fiscal/ControladorInicial.h"

#include "backoffice/FormasRecebimento.h"
#include "config/Configuracoes.h"
#include "fiscal/ArquivoXML.h"
#include "fiscal/CancelaCFe.h"
#include "fiscal/CancelamentoPendente.h"
#include "fiscal/ConfiguraSAT.h"
#include "fiscal/DataHoraInternet.h"
#include "fiscal/EmissaoCFe.h"
#include "fiscal/EnviaEmailSuporte.h"
#include "fiscal/FabricantesSAT.h"
#include "fiscal/InteracaoFiscal.h"
#include "fiscal/RegistroCFe.h"
#include "fiscal/VerificaRelogio.h"
#include "frame/BancoDados.h"
#include "frame/ContextoAplicacao.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"
#include "frame/Interacao.h"
#include "frame/LogAcesso.h"
#include "frame/Login.h"
#include "frame/Relogio.h"
#include "frame/TabConfig.h"

namespace emissor {
namespace {
// Only addresses ending in this domain may receive the usage report in InfoSistema; the typed
// address is lowercased and trimmed before the comparison.
const QString kDominioSuporte = QStringLiteral("@veldar.com.br");
const QString kEmailSuporte = QStringLiteral("suporte@veldar.com.br");

// A function-local static is built on first use, so defineVerificacaoBanco can run from start-up
// code in another file without depending on the order in which files' statics are initialised.
ControladorInicial::VerificacaoBanco& verificacaoBanco() {
    static ControladorInicial::VerificacaoBanco v;
    return v;
}
}  // namespace

// Replaces any check installed earlier; an empty function turns the check off, since
// PrimeiraAtivacao tests it before calling.
void ControladorInicial::defineVerificacaoBanco(VerificacaoBanco verifica) {
    verificacaoBanco() = std::move(verifica);
}

// Every "&" is removed: "C&onfigurações" becomes "Configurações", and a doubled "&&" disappears
// entirely.
QString LegendaSemAtalho(const QString& legenda) {
    QString t = legenda;
    return t.remove(QLatin1Char('&'));
}

ControladorInicial::ControladorInicial(Andamento& andamento) : m_andamento(andamento) {}

ControladorInicial::~ControladorInicial() { encerraDataHoraInternet(); }

// The flag is cleared before the stop, so Finaliza followed by the destructor stops the fetch only
// once.
void ControladorInicial::encerraDataHoraInternet() {
    if (!m_dataHoraIniciada) return;
    m_dataHoraIniciada = false;
    EncerraDataHoraInternet();
}

QString ControladorInicial::textoServidor() const {
    return QStringLiteral("Servidor: ") + ambiente().descricaoServidor;
}

bool ControladorInicial::fazLogin() {
    // A positive auto-login user is logged in directly, without the login dialog.
    if (execucao().usuarioAutoLogin > 0) return FazerLogin(execucao().usuarioAutoLogin);
    return interacao().mostraLogin() == ResultadoLogin::Confirmado;
}

bool ControladorInicial::PrimeiraAtivacao() {
    // A run already marked to end does not start, and the window closes.
    if (execucao().terminar) return false;
    m_andamento.status(textoServidor());
    fazLogin();
    // Success is judged from the session rather than from fazLogin's return: a level below 1 ends
    // the program.
    if (sessao().usuario.nivel < 1) return false;
    m_andamento.detalhe(QStringLiteral("Aguarde, verificando dados..."));
    VerificaEstruturaTabelas(banco(), *ambiente().iniVeldar);
    VerificaIndicesCFe(banco());
    // The optional check installed by the application, run after the CF-e indexes.
    if (verificacaoBanco()) verificacaoBanco()(banco());
    m_andamento.habilitaBotoes(true);
    m_andamento.detalhe(QStringLiteral("Usuário: %1 (Nível %2)")
                            .arg(sessao().usuario.nome)
                            .arg(sessao().usuario.nivel));
    RegistraLogAcesso(QStringLiteral("Iniciando módulo CF-e ") + ambiente().versao);
    VerificaConfiguracao();
    ReconciliaCancelamento(banco());
    // A store error while loading the payment forms is shown, but activation continues.
    try {
        PegaLkReceb(banco());
    } catch (const ErroBanco& e) {
        ExibeErro(QStringLiteral("Erro ao consultar as formas de recebimento: ") + e.texto());
    }
    avisaRelogioAntesDaCompilacao();
    IniciaDataHoraInternet();
    // Set only after the fetch has started, so the destructor and Finaliza stop only a running
    // fetch.
    m_dataHoraIniciada = true;
    return true;
}

void ControladorInicial::avisaRelogioAntesDaCompilacao() {
    const QDateTime hoje = agora();
    // Only the date is compared: a clock on the build date or later passes, and an earlier one is
    // merely reported.
    if (hoje.date() >= ambiente().dataCompilacao) return;
    ExibeMensagem(QStringLiteral("O relógio deste computador (%1) está incorreto.")
                      .arg(hoje.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))));
}

void ControladorInicial::RegistraBotao(const QString& legenda) {
    AdicionaAcaoLog(LegendaSemAtalho(legenda), true);
}

void ControladorInicial::iniciaEmissao(int pedido) {
    EmissaoCFe(banco(), m_andamento, false).IniciarEmissao(pedido);
}

void ControladorInicial::EmitirUltimaVenda() {
    if (VerificaConfiguracao()) iniciaEmissao(-1);
}

void ControladorInicial::EmitirPedido() {
    if (!VerificaConfiguracao()) return;
    const std::optional<QString> resposta = interacao().pedeTexto(
        {QStringLiteral("Emitir CF-e"), QStringLiteral("Informe o número do pedido:"), QString()});
    if (!resposta) return;
    bool ok = false;
    // Trimmed before conversion; "12a", "0" and negative numbers are refused with a message.
    const int pedido = resposta->trimmed().toInt(&ok);
    if (!ok || pedido < 1) {
        ExibeMensagem(QStringLiteral("Informe um número de pedido válido."));
        return;
    }
    // Logged only after the number is accepted, just before the emission starts.
    AdicionaAcaoLog(QStringLiteral("Emitir CF-e do pedido %1").arg(pedido));
    iniciaEmissao(pedido);
}

bool ControladorInicial::CancelarUltimoCFe() {
    return emissor::CancelarUltimoCFe(banco(), m_andamento);
}

void ControladorInicial::ArquivosXML() {
    // An unconfigured emission opens the settings screen, which is still subject to the clock
    // check and level rule of PodeAbrirConfiguracoes.
    if (!execucao().emissaoConfigurada) {
        ExibeMensagem(QStringLiteral(
            "Para acessar os arquivos XML, será necessário configurar corretamente os dados "
            "da empresa emitente e do SAT.\r\rA seguir será exibida a tela para fazer "
            "estas configurações."));
        if (PodeAbrirConfiguracoes()) interacaoFiscal().abreTelaConfiguracoes();
        return;
    }
    emissor::ArquivosXML(banco(), m_andamento);
}

bool ControladorInicial::PodeAbrirConfiguracoes() {
    // The clock is checked even when access is then denied.
    VerificaRelogio();
    if (sessao().usuario.nivel >= 3) return true;
    ExibeMensagem(QStringLiteral("Seu nível de acesso não permite acessar as configurações."),
                  QStringLiteral("Acesso negado"));
    return false;
}

void ControladorInicial::InfoSistema() {
    VerificaRelogio();
    const QString texto = ambiente().linhaVersao + QStringLiteral("\r\n\r\n") + textoServidor() +
                          QStringLiteral("\r\nBanco de dados: ") + ambiente().nomeBanco +
                          QStringLiteral("\r\n\r\nSAT: ") +
                          NomeFabricanteSAT(configuracoes().sat.fabricante) +
                          QStringLiteral(
                              "\r\n\r\nDeseja enviar informações de uso deste software para o "
                              "suporte técnico da VELDAR?");
    if (ExibeMensagem(texto, QStringLiteral("Informações"), -2) != mrSim) return;
    const auto resposta =
        interacao().pedeTexto({QStringLiteral("Suporte Técnico"),
                               QStringLiteral("Enviar para o e-mail:"), kEmailSuporte});
    // A cancelled dialog yields an empty address and nothing is sent; lowercasing lets a
    // capitalised address pass the domain test.
    const QString endereco = resposta.value_or(QString()).toLower().trimmed();
    if (endereco.isEmpty()) return;
    if (!endereco.endsWith(kDominioSuporte)) {
        ExibeMensagem(
            QStringLiteral("Não é possível enviar estas informações para um endereço de e-mail "
                           "que não seja da VELDAR."));
        return;
    }
    // Only store errors are caught here and shown to the user.
    try {
        EnviaEmailSuporte(banco(), endereco);
    } catch (const ErroBanco& e) {
        ExibeMensagem(QStringLiteral("Ocorreu um erro no acesso ao banco de dados: ") + e.texto(),
                      QStringLiteral("ERRO"), 0, true);
    }
}

void ControladorInicial::Finaliza() {
    encerraDataHoraInternet();
    // The action is added only when an access-log record is open; the plain log line below is
    // written in every case.
    if (sessao().logAcesso.controle > 0)
        AdicionaAcaoLog(QStringLiteral("Finalizando"), false, true);
    GravaLog(QStringLiteral("Finalizando"));
}

}  // namespace emissor
