// The emission from the SAT client's creation to the register. The order is claimed in
// TabCFe with the session number before the SAT is called, so that an answer lost to a
// crash, a garbled text or a database failure is asked of the SAT again, never sent twice.
#include "config/Configuracoes.h"
#include "fiscal/ChaveAcesso.h"
#include "fiscal/ClienteSAT.h"
#include "fiscal/EmissaoCFe.h"
#include "fiscal/StatusSAT.h"
#include "fiscal/VersaoLayoutSAT.h"
#include "frame/EmSegundoPlano.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"
#include "frame/LogAcesso.h"
#include "frame/Relogio.h"
#include "platform/GravacaoInteira.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace emissor {

namespace {

const QString kCaixaErro = QStringLiteral("ERRO");
constexpr int kVendaAceita = 6000;

std::function<void(const char*)>& pontoDeInterrupcao() {
    static std::function<void(const char*)> ponto;
    return ponto;
}

void interrompeSeTeste(const char* ponto) {
    if (pontoDeInterrupcao()) pontoDeInterrupcao()(ponto);
}

// The archive copy, written whole or not at all. A failure is logged and the emission goes on:
// the CF-e is in TabCFe and in the SAT client's copy, and the XML export writes it again.
void arquiva(const QString& origem, const QString& destino) {
    if (QFile::exists(destino) || !QFile::exists(origem)) return;
    QDir().mkpath(QFileInfo(destino).path());
    if (const Resultado<void> r = CopiaArquivoInteiro(origem, destino); !r)
        GravaLog(
            QStringLiteral("Não foi possível arquivar o CF-e em %1: %2").arg(destino, r.erro()));
}

QString textoSituacao(SituacaoSessao s) {
    switch (s) {
        case SituacaoSessao::Emitida:
            return QStringLiteral("emitida");
        case SituacaoSessao::Recusada:
            return QStringLiteral("recusada");
        case SituacaoSessao::Inexistente:
            return QStringLiteral("inexistente no SAT");
        case SituacaoSessao::Desconhecida:
            break;
    }
    return QStringLiteral("sem resposta do SAT");
}

}  // namespace

void DefinePontoDeInterrupcaoEmissao(std::function<void(const char*)> ponto) {
    pontoDeInterrupcao() = std::move(ponto);
}

// The client lives only here.
void EmissaoCFe::enviaAoSAT() {
    GravaLog(QStringLiteral("Criando objeto ACBrSATEmissao"));
    ConfiguracaoSAT sat;
    if (!ConfiguraACBrSAT(sat)) return;
    ClienteSAT cliente(sat);
    const qint64 nsNoSAT = TempoNaBibliotecaSAT();
    if (preparaVenda(cliente, sat)) {
        passo(QStringLiteral("Iniciando emissão do CF-e..."));
        const int sessao = cliente.NovaSessao();
        m_estado.chaveAcesso = ChaveProvisoriaCFe(configuracoes().emitente.codCidade,
                                                  agora().date(), sat.cnpjEmitente, sessao);
        if (const std::optional<ReservaCFe> r = reserva(cliente, sessao))
            envia(cliente, *r, sessao);
    }
    if (cliente.inicializado()) cliente.DesInicializar();
    // What the device itself took (its library's loading and calls), apart from the program.
    GravaLog(QStringLiteral("Tempo no SAT: %1 ms")
                 .arg(double(TempoNaBibliotecaSAT() - nsNoSAT) / 1e6, 0, 'f', 1));
}

// The items, the total and its ceiling, the payments, the waiting window, the device and the
// sale XML: every refusal of the values comes before the SAT is touched.
bool EmissaoCFe::preparaVenda(ClienteSAT& cliente, ConfiguracaoSAT& sat) {
    if (!PreencheProdutos(m_banco, m_estado, ParametrosProdutosDoContexto()) || !valorPermitido() ||
        !ConfereTotalEPagamentos(m_banco, m_estado))
        return false;
    if (!m_externa) {
        m_andamento.aguarde(true);
        m_aguardeAberta = true;
    }
    if (!inicializaSAT(cliente, sat)) return false;
    return ConstroiCFe(m_banco, m_estado, m_destinatario, IdentificacaoDoSAT(sat));
}

// The total the CF-e carries (the items' net values in cents), not the stored one it was
// rounded from.
bool EmissaoCFe::valorPermitido() {
    const DecimalExato total = m_estado.totais.ValorProdutos;
    if (!ValorAcimaDoPermitido(total)) return true;
    GravaLog(QStringLiteral("Valor total do CF-e: ") + FormataMoeda(total) +
             QStringLiteral(" - VALOR ACIMA DO PERMITIDO, EMISSÃO CANCELADA."));
    ExibeMensagem(
        QStringLiteral("O valor total do CF-e, %1, não pode ser igual ou superior a R$ 200.000,00. "
                       "Este CF-e não será emitido.")
            .arg(FormataMoeda(total)),
        kCaixaErro, 0, true);
    return false;
}

bool EmissaoCFe::inicializaSAT(ClienteSAT& cliente, ConfiguracaoSAT& sat) {
    GravaLog(QStringLiteral("Inicializando o SAT..."));
    const Resultado<void> inicio = EmSegundoPlano([&] { return cliente.Inicializar(); });
    if (!inicio || !cliente.inicializado()) {
        GravaLog(QStringLiteral("ERRO!!! O SAT NÃO FOI inicializado") +
                 (inicio.erro().isEmpty() ? QString() : QStringLiteral(": ") + inicio.erro()));
        ExibeMensagem(QStringLiteral("O SAT não foi inicializado."), kCaixaErro);
        return false;
    }
    GravaLog(QStringLiteral("SAT inicializado"));
    VerificaVersaoLayoutSAT(sat, [&cliente] {
        return EmSegundoPlano([&] { return ConsultaStatusOperacional(cliente); });
    });
    return true;
}

// The claim on the order. A sending of this checkout left without an answer is settled with
// the SAT first; one of another checkout stops here.
std::optional<ReservaCFe> EmissaoCFe::reserva(ClienteSAT& cliente, int sessao) {
    const EnvioCFe envio{m_estado.pedido, QString::fromUtf8(m_estado.xmlPendente), sessao,
                         NovaMarcaDeEnvio(), agora()};
    try {
        for (int tentativa = 0; tentativa < 2; ++tentativa) {
            const ReservaCFe r = m_registro.ReservaEnvio(envio);
            if (r.situacao == ReservaCFe::Situacao::Reservada) {
                interrompeSeTeste("reservado");
                return r;
            }
            if (r.situacao == ReservaCFe::Situacao::Emitida) {
                reparaSeJaEmitido(m_estado.pedido);
                return std::nullopt;
            }
            if (!resolvePendente(cliente, r)) return std::nullopt;
        }
    } catch (const ErroBanco& e) {
        const QString t = QStringLiteral("Ocorreu um erro ao registrar o CF-e em TabCFe: ");
        GravaLog(t + e.texto());
        ExibeMensagem(t + e.texto(), kCaixaErro, 0, true);
    }
    return std::nullopt;
}

// True when the pending sending turned out to have issued nothing, so the order is free.
bool EmissaoCFe::resolvePendente(ClienteSAT& cliente, const ReservaCFe& pendente) {
    if (!MarcaDesteCaixa(pendente.marca)) {
        const QString texto =
            QStringLiteral(
                "O CF-e do pedido %1 está sendo emitido em outro caixa (sessão %2 do SAT "
                "daquele caixa). Aguarde o fim dessa emissão ou conclua-a naquele caixa; este "
                "caixa não emitirá outro CF-e para o pedido.")
                .arg(m_estado.pedido)
                .arg(pendente.sessao);
        GravaLog(texto);
        fechaAguarde();
        ExibeMensagem(texto, kCaixaErro, 0, true);
        return false;
    }
    passo(QStringLiteral("Consultando o SAT sobre a sessão %1...").arg(pendente.sessao));
    const SessaoFiscal v = EmSegundoPlano([&] { return cliente.RecuperaVenda(pendente.sessao); });
    GravaLog(QStringLiteral("Sessão %1 do pedido %2, sem resposta registrada: %3")
                 .arg(pendente.sessao)
                 .arg(m_estado.pedido)
                 .arg(textoSituacao(v.situacao)));
    switch (v.situacao) {
        case SituacaoSessao::Emitida:
            concluiAceito(pendente.controle, v.resultado, true);
            return false;
        case SituacaoSessao::Recusada:
        case SituacaoSessao::Inexistente:
            m_registro.LiberaSessao(pendente.controle);
            return true;
        case SituacaoSessao::Desconhecida:
            break;
    }
    bloqueia(pendente.sessao, v.motivo);
    return false;
}

void EmissaoCFe::envia(ClienteSAT& cliente, const ReservaCFe& reservada, int sessao) {
    passo(QStringLiteral("Enviando XML para o SAT (%1)...").arg(m_estado.xmlPendente.size()));
    const QByteArray xml = m_estado.xmlPendente;
    const ResultadoSAT r = EmSegundoPlano([&] { return cliente.EnviarDadosVenda(xml, sessao); });
    interrompeSeTeste("respondido");
    const RespostaSAT& resposta = r.resposta;
    try {
        if (resposta.valida && resposta.codigoDeRetorno == kVendaAceita && r.aceito) {
            concluiAceito(reservada.controle, r, false);
        } else if (resposta.valida && resposta.codigoDeRetorno != kVendaAceita) {
            liberaSessao(reservada.controle);
            trataRecusa(resposta.codigoDeRetorno,
                        resposta.mensagemRetorno.isEmpty() ? r.erro : resposta.mensagemRetorno);
        } else {
            trataSemResposta(cliente, reservada, sessao, r);
        }
    } catch (const std::exception& e) {
        const QString t = QStringLiteral(
                              "Ocorreu um erro em um dos procedimentos necessários após o envio "
                              "do CF-e, mensagem de erro: ") +
                          QString::fromUtf8(e.what());
        GravaLog(t);
        ExibeMensagem(t);
    }
}

// An answer that cannot be read, or a success whose CF-e cannot: the SAT may have issued it.
void EmissaoCFe::trataSemResposta(ClienteSAT& cliente, const ReservaCFe& reservada, int sessao,
                                  const ResultadoSAT& r) {
    const bool sucessoIlegivel = r.resposta.valida;  // 6000 without a readable CF-e
    GravaLog(QStringLiteral("Resposta do SAT ilegível na sessão %1 (pedido %2): %3")
                 .arg(sessao)
                 .arg(m_estado.pedido)
                 .arg(r.erro));
    passo(QStringLiteral("Consultando o SAT sobre a sessão %1...").arg(sessao));
    const SessaoFiscal v = EmSegundoPlano([&] { return cliente.RecuperaVenda(sessao); });
    switch (v.situacao) {
        case SituacaoSessao::Emitida:
            concluiAceito(reservada.controle, v.resultado, true);
            return;
        case SituacaoSessao::Recusada:
            liberaSessao(reservada.controle);
            trataRecusa(v.resultado.resposta.codigoDeRetorno, v.motivo);
            return;
        case SituacaoSessao::Inexistente:
            if (sucessoIlegivel) break;
            liberaSessao(reservada.controle);
            trataRecusa(0, r.erro);
            return;
        case SituacaoSessao::Desconhecida:
            break;
    }
    bloqueia(sessao, v.motivo.isEmpty() ? r.erro : v.motivo);
}

// Nothing is sent again until the SAT says what became of the session.
void EmissaoCFe::bloqueia(int sessao, const QString& motivo) {
    m_desfecho = DesfechoEmissao::Pendente;
    GravaLog(
        QStringLiteral("CF-e do pedido %1 pendente: sessão %2 do SAT sem resposta legível (%3)")
            .arg(m_estado.pedido)
            .arg(sessao)
            .arg(motivo));
    rotuloExterno(QStringLiteral("ERRO: CF-e pendente de confirmação do SAT"));
    fechaAguarde();
    ExibeMensagem(
        QStringLiteral("O SAT pode ter emitido o CF-e do pedido %1 (sessão %2), mas a resposta "
                       "não pôde ser lida e o CF-e não pôde ser recuperado do SAT.\r\r"
                       "A emissão deste pedido fica bloqueada: na próxima tentativa o SAT será "
                       "consultado sobre esta sessão antes de qualquer novo envio.\r\r"
                       "Mensagem: %3")
            .arg(m_estado.pedido)
            .arg(sessao)
            .arg(motivo),
        kCaixaErro, 0, true);
}

void EmissaoCFe::liberaSessao(qint64 controle) {
    try {
        m_registro.LiberaSessao(controle);
    } catch (const ErroBanco& e) {
        // The next attempt asks the SAT about the session first: slower, never wrong.
        GravaLog(QStringLiteral("Não foi possível liberar a sessão do registro %1 de TabCFe: ")
                     .arg(controle) +
                 e.texto());
    }
}

void EmissaoCFe::concluiAceito(qint64 controle, const ResultadoSAT& r, bool recuperado) {
    const CFeRetornado& cfe = r.cfe;
    m_desfecho = DesfechoEmissao::Emitido;
    passo(QStringLiteral("CF-e emitido!"));
    rotuloExterno(QStringLiteral("CF-e emitido!"));
    m_estado.xmlPendente = cfe.xml;
    m_estado.chaveAcesso = cfe.chave;
    m_estado.numeroCFe = cfe.nCFe;
    m_estado.emissao = agora();
    m_estado.numeroSessao = r.resposta.numeroSessao;
    interrompeSeTeste("arquivando");
    arquiva(ambiente().pastaXML + QStringLiteral("AD") + cfe.chave + QStringLiteral(".xml"),
            PastaXMLFinal() + QStringLiteral("CFe") + cfe.chave + QStringLiteral(".xml"));
    if (!gravaCFeEmitido(controle)) {
        // Issued by the SAT but not in the store: not a success; the next attempt registers it.
        m_desfecho = DesfechoEmissao::Pendente;
        rotuloExterno(QStringLiteral("ERRO: O CF-e não foi registrado no banco de dados"));
        fechaAguarde();
        return;
    }
    interrompeSeTeste("gravado");
    fechaAguarde();
    GravaLog(
        QStringLiteral("CF-e %1 %2, Sessão %3, chave %4")
            .arg(m_estado.numeroCFe)
            .arg(recuperado ? QStringLiteral("recuperado do SAT") : QStringLiteral("transmitido"))
            .arg(m_estado.numeroSessao)
            .arg(m_estado.chaveAcesso));
    const QString texto = QStringLiteral("O CF-e número %1 foi transmitido para o SAT com sucesso.")
                              .arg(m_estado.numeroCFe);
    if (!m_externa) AdicionaAcaoLog(texto);
    ExibeMensagem(texto, QStringLiteral("CF-e transmitido com sucesso"));
    escolheExtrato();
}

// The row and the order in one transaction: after a crash the register holds both or neither,
// and the row keeps its session for the next attempt to ask about.
bool EmissaoCFe::gravaCFeEmitido(qint64 controle) {
    const CFeAceito aceito{m_estado.pedido,
                           controle,
                           QString(),
                           m_estado.numeroCFe,
                           m_estado.xmlPendente,
                           m_estado.chaveAcesso,
                           m_estado.emissao,
                           m_estado.numeroSessao};
    try {
        m_registro.GravaAceito(aceito);
        if (!m_registro.XMLGravadoConfere(aceito.chave, aceito.xml))
            GravaLog(QStringLiteral(
                         "O XML gravado em TabCFe difere do CF-e retornado pelo SAT, chave ") +
                     aceito.chave);
        return true;
    } catch (const ErroBanco& e) {
        const QString t = QStringLiteral(
            "Erro ao gravar os dados do CF-e emitido em TabCFe e TabEst3a. Mensagem: ");
        GravaLog(t + e.texto());
        // A line of its own: the engine's error may span several.
        GravaLog(
            QStringLiteral("CF-e emitido pelo SAT e não registrado no banco de dados: chave ") +
            aceito.chave + QStringLiteral(", pedido %1").arg(aceito.pedido));
        ExibeMensagem(t + e.texto() +
                          QStringLiteral("\r\rO CF-e foi emitido pelo SAT. Na próxima tentativa de "
                                         "emissão deste pedido ele será recuperado do SAT e "
                                         "registrado, sem nova emissão."),
                      kCaixaErro, 0, true);
        return false;
    }
}

void EmissaoCFe::trataRecusa(int codigo, const QString& mensagem) {
    m_desfecho = DesfechoEmissao::Recusado;
    const QString chave = m_estado.chaveAcesso;
    const QString final =
        execucao().pastaXMLFinal + QStringLiteral("CFe") + chave + QStringLiteral(".xml");
    if (!chave.isEmpty()) {
        const QString pastaErro = ambiente().pastaXML + QStringLiteral("ErroEmissao/");
        QDir().mkpath(pastaErro);
        const QString destino = pastaErro + QStringLiteral("CFe") + chave + QStringLiteral(".xml");
        QFile::remove(destino);
        if (QFile::exists(final)) {
            if (QFile::copy(final, destino)) QFile::remove(final);
        } else {
            // The refused request itself, for whoever fixes the sale.
            if (const Resultado<void> r = GravaArquivoInteiro(destino, m_estado.xmlPendente); !r)
                GravaLog(r.erro());
        }
    }
    rotuloExterno(QStringLiteral("ERRO: O CF-e não foi emitido"));
    fechaAguarde();
    const QString texto = QStringLiteral("Ocorreu um erro na emissão do CF-e.\r\r") +
                          (mensagem.isEmpty() ? QStringLiteral("Status retornado: %1").arg(codigo)
                                              : QStringLiteral("Mensagem de erro: ") + mensagem);
    GravaLog(texto);
    ExibeMensagem(texto);
}

}  // namespace emissor
