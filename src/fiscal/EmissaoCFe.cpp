#include "fiscal/EmissaoCFe.h"

#include "config/Configuracoes.h"
#include "fiscal/ClienteSAT.h"
#include "fiscal/InteracaoFiscal.h"
#include "fiscal/VersaoLayoutSAT.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"
#include "frame/LogAcesso.h"
#include "frame/Relogio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace emissor {

namespace {

const QString kCaixaErro = QStringLiteral("ERRO");

qint64 inteiro(const QVariant& v) { return v.isNull() ? 0 : v.toLongLong(); }

QString nomeDocumento(const QString& tipoDoc) {
    const QString t = tipoDoc.trimmed().toUpper();
    if (t == QLatin1String("CE")) return QStringLiteral("CF-e");
    if (t == QLatin1String("NF")) return QStringLiteral("Nota Fiscal");
    if (t == QLatin1String("CF")) return QStringLiteral("Cupom Fiscal");
    return QStringLiteral("documento fiscal");
}

// 21 upper-case hexadecimal digits of a new GUID: marks a fresh TabCFe row until the answer.
QString NovoRecibo() { return QUuid::createUuid().toString(QUuid::Id128).toUpper().left(21); }

// What ConsultarStatusOperacional answered, for the daily layout check.
RespostaStatusSAT consultaStatus(ClienteSAT& cliente) {
    const ResultadoSAT r = cliente.ConsultarStatusOperacional();
    if (!r.resposta.valida) throw std::runtime_error(r.erro.toStdString());
    constexpr int kCampoVerLayout = 19;
    return {r.resposta.campos.join(QLatin1Char('|')), r.resposta.codigoDeRetorno,
            r.resposta.campo(kCampoVerLayout)};
}

bool copiaSemSobrescrever(const QString& origem, const QString& destino) {
    if (QFile::exists(destino) || !QFile::exists(origem)) return false;
    QDir().mkpath(QFileInfo(destino).path());
    return QFile::copy(origem, destino);
}

}  // namespace

EmissaoCFe::EmissaoCFe(BancoDados& banco, Andamento& andamento, bool chamadaExterna)
    : m_banco(banco), m_registro(banco), m_andamento(andamento), m_externa(chamadaExterna) {}

bool EmissaoCFe::cfeDoPedidoEmitido() const {
    return m_desfecho == DesfechoEmissao::Emitido || m_desfecho == DesfechoEmissao::Reparado ||
           (m_desfecho == DesfechoEmissao::JaEmitido && m_tipoDocExistente == QLatin1String("CE"));
}

void EmissaoCFe::passo(const QString& texto) {
    m_estado.passo = texto;
    GravaLog(texto);
    if (!m_externa) m_andamento.status(texto);
}

void EmissaoCFe::rotuloExterno(const QString& texto) {
    if (m_externa) m_andamento.status(texto);
}

void EmissaoCFe::botoes(bool habilitar) {
    if (!m_externa) m_andamento.habilitaBotoes(habilitar);
}

void EmissaoCFe::espera(bool sim) { m_andamento.cursorEspera(sim); }

void EmissaoCFe::fechaAguarde() {
    if (m_aguardeAberta) m_andamento.aguarde(false);
    m_aguardeAberta = false;
}

// The operation's boundary: a database failure of any step ends here as a box and a log line.
bool EmissaoCFe::IniciarEmissao(qint64 pedido) {
    m_desfecho = DesfechoEmissao::Nenhum;
    m_tipoDocExistente.clear();
    m_emAndamento = true;
    espera(true);
    botoes(false);
    bool chegou = false;
    try {
        chegou = preparaPedido(pedido);
    } catch (const ErroBanco& e) {
        GravaLog(QStringLiteral("Erro em IniciarEmissao: ") + e.texto());
        ExibeErro(e.texto());
    }
    botoes(true);
    espera(false);
    m_emAndamento = false;
    return chegou;
}

// Finds the order (below 1: the last sale without a document, by the highest Controle), checks
// it, asks, reads its items and hands it to EmitirDFe.
bool EmissaoCFe::preparaPedido(qint64& pedido) {
    if (pedido < 1) {
        const std::optional<qint64> ultimo = m_registro.UltimoPedidoSemDocumento();
        if (!ultimo) {
            ExibeMensagem(
                QStringLiteral("Não foram encontradas vendas sem emissão de documento fiscal."));
            return false;
        }
        pedido = *ultimo;
    }
    m_estado = EstadoEmissao{};
    m_estado.pedido = pedido;
    const std::optional<QSqlRecord> cab = m_registro.CabecalhoPedido(pedido);
    if (!cab) {
        ExibeMensagem(QStringLiteral("O pedido %1 não foi localizado no sistema.").arg(pedido));
        return false;
    }
    if (avisaDocumentoExistente(*cab, pedido) || reparaSeJaEmitido(pedido) ||
        !confirma(*cab, pedido))
        return false;
    EstadoEmissao lidos;
    if (!AbreEst3b(m_banco, QString::number(pedido), lidos)) return false;
    if (lidos.itens.isEmpty()) {
        ExibeMensagem(QStringLiteral("Este pedido não tem produtos vendidos."));
        return false;
    }
    EmitirDFe(PedidoEmissao{pedido, lidos.itens, {}});
    return true;
}

bool EmissaoCFe::avisaDocumentoExistente(const QSqlRecord& cab, qint64 pedido) {
    if (inteiro(cab.value(QStringLiteral("nota"))) <= 0 &&
        inteiro(cab.value(QStringLiteral("numcf"))) <= 0)
        return false;
    m_desfecho = DesfechoEmissao::JaEmitido;
    m_tipoDocExistente = cab.value(QStringLiteral("TipoDoc")).toString().trimmed().toUpper();
    const QString nome = nomeDocumento(m_tipoDocExistente);
    const QVariant dataNota = cab.value(QStringLiteral("DataNota"));
    if (dataNota.isNull() || dataNota.toString().trimmed().isEmpty())
        ExibeMensagem(QStringLiteral("Já foi emitido ") + nome +
                      QStringLiteral(" para esta venda."));
    else
        ExibeMensagem(
            QStringLiteral("Já foi emitido ") + nome + QStringLiteral(" para esta venda em ") +
            m_banco.dialeto().leDataHora(dataNota).toString(QStringLiteral("dd/MM/yyyy hh:mm")) +
            QLatin1Char('.'));
    // Only the emitted CF-e of the order, never a cancelled or unsent one.
    if (m_tipoDocExistente == QLatin1String("CE") &&
        ExibeMensagem(QStringLiteral("Deseja imprimir este cupom fiscal?"), QString(), -2) ==
            mrSim) {
        const QByteArray xml = m_registro.XMLEmitidoDoPedido(pedido);
        if (!xml.isEmpty()) ImprimeCFe(xml);
    }
    return true;
}

// A CF-e of the order already accepted by the SAT (the order lost its marks): never sent again;
// the order is marked from that row.
bool EmissaoCFe::reparaSeJaEmitido(qint64 pedido) {
    const std::optional<CFeEmitido> cfe = m_registro.EmitidoDoPedido(pedido);
    if (!cfe) return false;
    m_registro.MarcaPedido(pedido, cfe->numero, cfe->emitido);
    m_desfecho = DesfechoEmissao::Reparado;
    const QString texto =
        QStringLiteral(
            "O CF-e número %1 já havia sido emitido para o pedido %2 (registro %3 "
            "de TabCFe). Os dados fiscais do pedido foram corrigidos e o CF-e não "
            "será emitido novamente.")
            .arg(cfe->numero)
            .arg(pedido)
            .arg(cfe->controle);
    GravaLog(texto);
    ExibeMensagem(texto);
    return true;
}

bool EmissaoCFe::confirma(const QSqlRecord& cab, qint64 pedido) {
    if (m_externa) return true;
    const Dialeto& d = m_banco.dialeto();
    const QString data = d.leDataHora(cab.value(QStringLiteral("Data")))
                             .date()
                             .toString(QStringLiteral("dd/MM/yyyy"));
    const QString hora =
        d.leDataHora(cab.value(QStringLiteral("Hora"))).time().toString(QStringLiteral("hh:mm"));
    const QString texto =
        QStringLiteral("Número do pedido: %1\rData/Hora: %2 - %3\r\rConfirma a emissão do CF-e?")
            .arg(pedido)
            .arg(data, hora);
    return ExibeMensagem(texto, QStringLiteral("Confirmação"), -2) == mrSim;
}

void EmissaoCFe::EmitirDFe(PedidoEmissao pedido) {
    m_estado = EstadoEmissao{};
    m_estado.pedido = pedido.pedido;
    m_estado.itens = std::move(pedido.itens);
    m_destinatario = std::move(pedido.destinatario);
    espera(true);
    botoes(false);
    qint64 existente = -1;
    if (podeEnviar(m_estado.pedido, existente)) enviaAoSAT(existente);
    limpeza();
}

// The checks before the SAT: the items, the register (never a second CF-e) and the recipient.
bool EmissaoCFe::podeEnviar(qint64 pedido, qint64& existente) {
    if (!VerificaProdutos(m_banco, m_estado, sessao().usuario.nivel, ambiente().regime))
        return false;
    GravaLog(QStringLiteral("Iniciando emissão de CF-e do pedido %1").arg(pedido));
    try {
        existente = m_registro.RegistroAberto(pedido);
        // The sale screen hands over without IniciarEmissao: the same guard against a second CF-e.
        if (reparaSeJaEmitido(pedido)) return false;
    } catch (const ErroBanco& e) {
        GravaLog(QStringLiteral("Ocorreu um erro do tipo ErroBanco com a mensagem: ") + e.texto());
        ExibeMensagem(QStringLiteral("Erro ao consultar a tabela de cupons emitidos: ") + e.texto(),
                      kCaixaErro);
        return false;
    }
    rotuloExterno(QStringLiteral("Aguarde, emitindo CF-e..."));
    return PreencheDestinatario(m_banco, pedido, m_destinatario, PedirCPFConfigurado());
}

// From the SAT client's creation to its answer; the client lives only here.
void EmissaoCFe::enviaAoSAT(qint64 existente) {
    GravaLog(QStringLiteral("Criando objeto ACBrSATEmissao"));
    ConfiguracaoSAT sat;
    if (!ConfiguraACBrSAT(sat)) return;
    ClienteSAT cliente(sat);
    QString recibo;
    if (preparaVenda(cliente, sat)) {
        passo(QStringLiteral("Iniciando emissão do CF-e..."));
        if (gravaAntesDoEnvio(existente, recibo)) {
            passo(
                QStringLiteral("Enviando XML para o SAT (%1)...").arg(m_estado.xmlPendente.size()));
            trataResposta(cliente.EnviarDadosVenda(m_estado.xmlPendente), existente, recibo);
        }
    }
    if (cliente.inicializado()) cliente.DesInicializar();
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
    const Resultado<void> inicio = cliente.Inicializar();
    if (!inicio || !cliente.inicializado()) {
        GravaLog(QStringLiteral("ERRO!!! O SAT NÃO FOI inicializado") +
                 (inicio.erro().isEmpty() ? QString() : QStringLiteral(": ") + inicio.erro()));
        ExibeMensagem(QStringLiteral("O SAT não foi inicializado."), kCaixaErro);
        return false;
    }
    GravaLog(QStringLiteral("SAT inicializado"));
    VerificaVersaoLayoutSAT(sat, [&cliente] { return consultaStatus(cliente); });
    return true;
}

bool EmissaoCFe::gravaAntesDoEnvio(qint64 existente, QString& recibo) {
    const QString xml = QString::fromUtf8(m_estado.xmlPendente);
    try {
        if (existente < 0) {
            recibo = NovoRecibo();
            m_registro.InsereAntesDoEnvio(m_estado.pedido, xml, recibo, agora());
            return true;
        }
        GravaLog(QStringLiteral(
                     "Atualizando o registro %1 de TabCFe com os dados do CF-e sendo emitido.")
                     .arg(existente));
        m_registro.AtualizaAntesDoEnvio(existente, xml);
        return true;
    } catch (const ErroBanco& e) {
        const QString texto =
            existente < 0
                ? QStringLiteral(
                      "Ocorreu um erro ao tentar incluir um novo registro na tabela TabCFe: ")
                : QStringLiteral("Ocorreu um erro ao tentar atualizar o registro de TabCFe: ");
        GravaLog(texto + e.texto());
        ExibeMensagem(texto + e.texto(), kCaixaErro, 0, true);
        return false;
    }
}

void EmissaoCFe::trataResposta(const ResultadoSAT& r, qint64 existente, const QString& recibo) {
    const int codigo = r.resposta.valida ? r.resposta.codigoDeRetorno : 0;
    if (!r.resposta.valida) {
        const QString t =
            QStringLiteral("Ocorreu um erro no envio do CF-e, mensagem de erro: ") + r.erro;
        GravaLog(t);
        ExibeMensagem(t);
    }
    try {
        if (codigo == 6000 && r.aceito)
            concluiAceito(existente, recibo, r);
        else
            trataRecusa(codigo,
                        r.resposta.mensagemRetorno.isEmpty() ? r.erro : r.resposta.mensagemRetorno);
    } catch (const std::exception& e) {
        const QString t = QStringLiteral(
                              "Ocorreu um erro em um dos procedimentos necessários após o envio "
                              "do CF-e, mensagem de erro: ") +
                          QString::fromUtf8(e.what());
        GravaLog(t);
        ExibeMensagem(t);
    }
}

void EmissaoCFe::concluiAceito(qint64 existente, const QString& recibo, const ResultadoSAT& r) {
    const CFeRetornado& cfe = r.cfe;
    m_desfecho = DesfechoEmissao::Emitido;
    passo(QStringLiteral("CF-e emitido!"));
    rotuloExterno(QStringLiteral("CF-e emitido!"));
    m_estado.xmlPendente = cfe.xml;
    m_estado.chaveAcesso = cfe.chave;
    m_estado.numeroCFe = cfe.nCFe;
    m_estado.emissao = agora();
    m_estado.numeroSessao = r.resposta.numeroSessao;
    copiaSemSobrescrever(
        ambiente().pastaXML + QStringLiteral("AD") + cfe.chave + QStringLiteral(".xml"),
        PastaXMLFinal() + QStringLiteral("CFe") + cfe.chave + QStringLiteral(".xml"));
    gravaCFeEmitido(existente, recibo);
    fechaAguarde();
    GravaLog(QStringLiteral("CF-e %1 transmitido, Sessão %2, chave %3")
                 .arg(m_estado.numeroCFe)
                 .arg(m_estado.numeroSessao)
                 .arg(m_estado.chaveAcesso));
    const QString texto = QStringLiteral("O CF-e número %1 foi transmitido para o SAT com sucesso.")
                              .arg(m_estado.numeroCFe);
    if (!m_externa) AdicionaAcaoLog(texto);
    ExibeMensagem(texto, QStringLiteral("CF-e transmitido com sucesso"));
    escolheExtrato();
}

// The row and the order in one transaction: after a crash the register holds both or neither.
void EmissaoCFe::gravaCFeEmitido(qint64 existente, const QString& recibo) {
    const CFeAceito aceito{m_estado.pedido,
                           existente,
                           recibo,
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
    } catch (const ErroBanco& e) {
        const QString t = QStringLiteral(
            "Erro ao gravar os dados do CF-e emitido em TabCFe e TabEst3a. Mensagem: ");
        GravaLog(t + e.texto());
        // A line of its own: the engine's error may span several.
        GravaLog(
            QStringLiteral("CF-e emitido pelo SAT e não registrado no banco de dados: chave ") +
            aceito.chave + QStringLiteral(", pedido %1").arg(aceito.pedido));
        ExibeMensagem(t + e.texto(), kCaixaErro, 0, true);
    }
}

void EmissaoCFe::trataRecusa(int codigo, const QString& mensagem) {
    m_desfecho = DesfechoEmissao::Recusado;
    const QString chave = m_estado.chaveAcesso;
    const QString final =
        execucao().pastaXMLFinal + QStringLiteral("CFe") + chave + QStringLiteral(".xml");
    if (!chave.isEmpty() && QFile::exists(final)) {
        const QString pastaErro = ambiente().pastaXML + QStringLiteral("ErroEmissao/");
        QDir().mkpath(pastaErro);
        const QString destino = pastaErro + QStringLiteral("CFe") + chave + QStringLiteral(".xml");
        QFile::remove(destino);
        if (QFile::copy(final, destino)) QFile::remove(final);
    }
    rotuloExterno(QStringLiteral("ERRO: O CF-e não foi emitido"));
    fechaAguarde();
    const QString texto = QStringLiteral("Ocorreu um erro na emissão do CF-e.\r\r") +
                          (mensagem.isEmpty() ? QStringLiteral("Status retornado: %1").arg(codigo)
                                              : QStringLiteral("Mensagem de erro: ") + mensagem);
    GravaLog(texto);
    ExibeMensagem(texto);
}

void EmissaoCFe::escolheExtrato() {
    const QByteArray& xml = m_estado.xmlPendente;
    const int metodo = configuracoes().extrato.metodo;
    const DestinoExtrato destino = metodo == 0   ? DestinoExtrato::Imprimir
                                   : metodo == 1 ? DestinoExtrato::Email
                                                 : interacaoFiscal().escolheExtrato();
    if (destino == DestinoExtrato::Imprimir)
        ImprimeCFe(xml);
    else if (destino == DestinoExtrato::Email)
        EnviaExtratoPorEmail(xml);
}

void EmissaoCFe::limpeza() {
    m_destinatario.limpa();
    m_estado.totais = TotaisProdutos{};
    m_estado.produtos.clear();
    m_estado.itens.clear();
    fechaAguarde();
    botoes(true);
    if (!m_externa) m_andamento.status(QStringLiteral("Servidor: ") + ambiente().descricaoServidor);
    espera(false);
}

}  // namespace emissor
