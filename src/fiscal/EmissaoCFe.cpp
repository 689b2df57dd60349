#include "fiscal/EmissaoCFe.h"

#include "config/Configuracoes.h"
#include "fiscal/ClienteSAT.h"
#include "fiscal/VersaoLayoutSAT.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"
#include "frame/Interacao.h"
#include "frame/LogAcesso.h"
#include "frame/Relogio.h"
#include "platform/Cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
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
QString NovoRecibo() {
    return QUuid::createUuid().toString(QUuid::Id128).toUpper().left(21);
}

// The version as the layout writes it: 0.07 -> "0.07".
QString textoVersao(double versao) { return QString::number(versao, 'f', 2); }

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

DadosIdentificacaoCFe IdentificacaoDoSAT(const ConfiguracaoSAT& sat) {
    DadosIdentificacaoCFe id;
    id.cnpjSoftwareHouse = sat.cnpjSoftwareHouse;
    id.signAC = sat.signAC ? deCp1252(sat.signAC()) : QString();
    id.numeroCaixa = sat.numeroCaixa;
    id.emitCNPJ = sat.cnpjEmitente;
    id.emitIE = sat.ieEmitente;
    id.emitIM = sat.imEmitente;
    if (!sat.indRatISSQN.isEmpty()) id.indRatISSQN = sat.indRatISSQN;
    id.regime = sat.regime;
    id.versaoDadosEnt = textoVersao(sat.versaoDadosEnt);
    return id;
}

bool ValorAcimaDoPermitido(const DecimalExato& total) {
    return total >= DecimalExato::inteiro(200000);
}

QString FormataMoeda(const DecimalExato& valor) {
    const QString texto = valor.abs().paraTexto(2);
    const qsizetype ponto = texto.indexOf(QLatin1Char('.'));
    QString inteiros = texto.left(ponto);
    for (qsizetype i = inteiros.size() - 3; i > 0; i -= 3) inteiros.insert(i, QLatin1Char('.'));
    return (valor.sinal() < 0 ? QStringLiteral("-R$ ") : QStringLiteral("R$ ")) + inteiros +
           QLatin1Char(',') + texto.mid(ponto + 1);
}

// ImprimeCFe lives in ImprimeCFe.cpp.

void EnviaExtratoPorEmail(const QByteArray& xml) {
    GravaLog(QStringLiteral("Envio do extrato por e-mail solicitado (%1 bytes): não disponível nesta versão").arg(xml.size()));
    ExibeMensagem(QStringLiteral("O envio do extrato do CF-e por e-mail não está disponível nesta versão."));
}

EmissaoCFe::EmissaoCFe(BancoDados& banco, AcoesEmissao acoes, bool chamadaExterna)
    : m_banco(banco), m_acoes(std::move(acoes)), m_externa(chamadaExterna) {}

bool EmissaoCFe::cfeDoPedidoEmitido() const {
    return m_desfecho == DesfechoEmissao::Emitido || m_desfecho == DesfechoEmissao::Reparado ||
           (m_desfecho == DesfechoEmissao::JaEmitido && m_tipoDocExistente == QLatin1String("CE"));
}

void EmissaoCFe::passo(const QString& texto) {
    estadoEmissao().passo = texto;
    GravaLog(texto);
    if (!m_externa && m_acoes.status) m_acoes.status(texto);
}

void EmissaoCFe::rotuloExterno(const QString& texto) {
    if (m_externa && m_acoes.status) m_acoes.status(texto);
}

void EmissaoCFe::botoes(bool habilitar) {
    if (!m_externa && m_acoes.habilitaBotoes) m_acoes.habilitaBotoes(habilitar);
}

void EmissaoCFe::espera(bool sim) {
    if (m_acoes.cursorEspera) m_acoes.cursorEspera(sim);
}

bool EmissaoCFe::IniciarEmissao() {
    m_desfecho = DesfechoEmissao::Nenhum;
    m_tipoDocExistente.clear();
    m_emAndamento = true;
    espera(true);
    botoes(false);
    bool chegou = false;
    try {
        qint64 pedido = contexto().pedidoAtual;
        if (localizaPedido(pedido)) {
            QSqlQuery q = m_banco.executa(QStringLiteral("select * from tabest3a where controle=:pControle"),
                                          {{QStringLiteral("pControle"), pedido}});
            if (!q.next()) {
                ExibeMensagem(QStringLiteral("O pedido %1 não foi localizado no sistema.").arg(pedido));
            } else {
                const QSqlRecord cab = q.record();
                if (!avisaDocumentoExistente(cab, pedido) && !reparaSeJaEmitido(pedido) &&
                    confirma(cab, pedido)) {
                    estadoEmissao().limpa();
                    if (!AbreEst3b(m_banco, QString::number(pedido), estadoEmissao())) {
                    } else if (estadoEmissao().itens.isEmpty()) {
                        ExibeMensagem(QStringLiteral("Este pedido não tem produtos vendidos."));
                    } else {
                        chegou = true;
                        EmitirDFe(3, QString());
                    }
                }
            }
        }
    } catch (const ErroBanco& e) {
        GravaLog(QStringLiteral("Erro em IniciarEmissao: ") + e.texto());
        ExibeErro(e.texto());
    }
    botoes(true);
    espera(false);
    m_emAndamento = false;
    return chegou;
}

// Below 1: the last sale without a document, by the highest Controle.
bool EmissaoCFe::localizaPedido(qint64& pedido) {
    if (pedido >= 1) return true;
    QSqlQuery q = m_banco.executa(
        QStringLiteral("select controle from tabest3a where (venda=1) and ((nota is null) or (nota=0)) "
                       "order by controle desc"));
    if (!q.next()) {
        ExibeMensagem(QStringLiteral("Não foram encontradas vendas sem emissão de documento fiscal."));
        return false;
    }
    pedido = q.value(0).toLongLong();
    contexto().pedidoAtual = static_cast<int>(pedido);
    return true;
}

bool EmissaoCFe::avisaDocumentoExistente(const QSqlRecord& cab, qint64 pedido) {
    if (inteiro(cab.value(QStringLiteral("nota"))) <= 0 && inteiro(cab.value(QStringLiteral("numcf"))) <= 0)
        return false;
    m_desfecho = DesfechoEmissao::JaEmitido;
    m_tipoDocExistente = cab.value(QStringLiteral("TipoDoc")).toString().trimmed().toUpper();
    const QString nome = nomeDocumento(m_tipoDocExistente);
    const QVariant dataNota = cab.value(QStringLiteral("DataNota"));
    if (dataNota.isNull() || dataNota.toString().trimmed().isEmpty())
        ExibeMensagem(QStringLiteral("Já foi emitido ") + nome + QStringLiteral(" para esta venda."));
    else
        ExibeMensagem(QStringLiteral("Já foi emitido ") + nome + QStringLiteral(" para esta venda em ") +
                      m_banco.dialeto().leDataHora(dataNota).toString(QStringLiteral("dd/MM/yyyy hh:mm")) +
                      QLatin1Char('.'));
    if (m_tipoDocExistente == QLatin1String("CE") &&
        ExibeMensagem(QStringLiteral("Deseja imprimir este cupom fiscal?"), QString(), -2) == mrSim) {
        // Only the emitted CF-e of the order, never a cancelled or unsent one.
        QSqlQuery q = m_banco.executa(
            QStringLiteral("select xml from tabcfe where (lkest3a=:pPedido) and (Cancelado is null) and "
                           "(not Emitido is null) order by controle desc"),
            {{QStringLiteral("pPedido"), pedido}});
        if (q.next()) ImprimeCFe(q.value(0).toString().trimmed().toUtf8());
    }
    return true;
}

// A CF-e of the order already accepted by the SAT (the order lost its marks): never sent again;
// the order is marked from that row.
bool EmissaoCFe::reparaSeJaEmitido(qint64 pedido) {
    QSqlQuery q = m_banco.executa(
        QStringLiteral("select Controle, numero, Emitido from TabCFe where (LkEst3a=:pPedido) and "
                       "(Cancelado is null) and (not Emitido is null) order by Controle desc"),
        {{QStringLiteral("pPedido"), pedido}});
    if (!q.next()) return false;
    const qint64 numero = inteiro(q.value(1));
    const QDateTime emitido = m_banco.dialeto().leDataHora(q.value(2));
    m_banco.executa(QStringLiteral("UPDATE TabEst3a SET DataNota=:pDataNota, Nota=:pNumNota, NumCF=:pNumNota, "
                                   "TipoDoc='CE', Cancelada=null WHERE TabEst3a.Controle=:pControle"),
                    {{QStringLiteral("pDataNota"), m_banco.dialeto().valorDataHora(emitido)},
                     {QStringLiteral("pNumNota"), numero},
                     {QStringLiteral("pControle"), pedido}});
    m_desfecho = DesfechoEmissao::Reparado;
    const QString texto = QStringLiteral("O CF-e número %1 já havia sido emitido para o pedido %2 (registro %3 "
                                         "de TabCFe). Os dados fiscais do pedido foram corrigidos e o CF-e não "
                                         "será emitido novamente.")
                              .arg(numero)
                              .arg(pedido)
                              .arg(q.value(0).toLongLong());
    GravaLog(texto);
    ExibeMensagem(texto);
    return true;
}

bool EmissaoCFe::confirma(const QSqlRecord& cab, qint64 pedido) {
    if (m_externa) return true;
    const Dialeto& d = m_banco.dialeto();
    const QString data = d.leDataHora(cab.value(QStringLiteral("Data"))).date().toString(QStringLiteral("dd/MM/yyyy"));
    const QString hora = d.leDataHora(cab.value(QStringLiteral("Hora"))).time().toString(QStringLiteral("hh:mm"));
    const QString texto = QStringLiteral("Número do pedido: %1\rData/Hora: %2 - %3\r\rConfirma a emissão do CF-e?")
                              .arg(pedido)
                              .arg(data, hora);
    return ExibeMensagem(texto, QStringLiteral("Confirmação"), -2) == mrSim;
}

bool EmissaoCFe::consultaRegistroCFe(qint64 pedido, qint64& existente) {
    existente = -1;
    try {
        QSqlQuery q = m_banco.executa(
            QStringLiteral("select Controle from TabCFe where (LkEst3a=:pPedido) and (Cancelado is null) "
                           "order by Controle desc"),
            {{QStringLiteral("pPedido"), pedido}});
        if (q.next()) existente = q.value(0).toLongLong();
        return true;
    } catch (const ErroBanco& e) {
        GravaLog(QStringLiteral("Ocorreu um erro do tipo ErroBanco com a mensagem: ") + e.texto());
        ExibeMensagem(QStringLiteral("Erro ao consultar a tabela de cupons emitidos: ") + e.texto());
        return false;
    }
}

void EmissaoCFe::EmitirDFe(int TipoDFe, const QString& pLkEst3a) {
    Q_UNUSED(TipoDFe);
    Q_UNUSED(pLkEst3a);
    EstadoEmissao& estado = estadoEmissao();
    const qint64 pedido = contexto().pedidoAtual;
    estado.pedido = pedido;
    estado.numeroCFe = 0;
    estado.numeroSessao = 0;
    estado.xmlPendente.clear();
    estado.chaveAcesso.clear();
    espera(true);
    botoes(false);
    const TContextoAplicacao& ctx = contexto();
    qint64 existente = -1;
    bool segue = VerificaProdutos(m_banco, estado, ctx.usuario.nivel, ctx.regime);
    if (segue) {
        GravaLog(QStringLiteral("Iniciando emissão de CF-e do pedido %1").arg(pedido));
        segue = consultaRegistroCFe(pedido, existente);
    }
    // The sale screen hands over without IniciarEmissao: the same guard against a second CF-e.
    if (segue) {
        try {
            segue = !reparaSeJaEmitido(pedido);
        } catch (const ErroBanco& e) {
            ExibeMensagem(QStringLiteral("Erro ao consultar a tabela de cupons emitidos: ") + e.texto());
            segue = false;
        }
    }
    if (segue) {
        rotuloExterno(QStringLiteral("Aguarde, emitindo CF-e..."));
        segue = PreencheDestinatario(m_banco, pedido, DadosDestinatario(), PedirCPFConfigurado());
    }
    if (segue) enviaAoSAT(pedido, existente);
    limpeza();
}

// Steps from the SAT client's creation to the answer; the client lives only here.
void EmissaoCFe::enviaAoSAT(qint64 pedido, qint64 existente) {
    EstadoEmissao& estado = estadoEmissao();
    GravaLog(QStringLiteral("Criando objeto ACBrSATEmissao"));
    ConfiguracaoSAT sat;
    if (!ConfiguraACBrSAT(sat)) return;
    ClienteSAT cliente(sat);
    const bool pronto = [&] {
        if (!PreencheProdutos(m_banco, estado, ParametrosProdutosDoContexto())) return false;
        if (ValorAcimaDoPermitido(estado.totais.ValorProdutos)) {
            GravaLog(QStringLiteral("Valor total do CF-e: ") + FormataMoeda(estado.totais.ValorProdutos) +
                     QStringLiteral(" - VALOR ACIMA DO PERMITIDO, EMISSÃO CANCELADA."));
            ExibeMensagem(QStringLiteral("O valor total do CF-e não pode ser igual ou superior a R$200.000,00. "
                                         "Este CF-e não será emitido."),
                          kCaixaErro, 0, true);
            return false;
        }
        if (!m_externa && m_acoes.aguarde) {
            m_acoes.aguarde(true);
            m_aguardeAberta = true;
        }
        if (!inicializaSAT(cliente, sat)) return false;
        return ConstroiCFe(m_banco, estado, DadosDestinatario(), IdentificacaoDoSAT(sat));
    }();
    QString recibo;
    if (pronto) {
        passo(QStringLiteral("Iniciando emissão do CF-e..."));
        if (gravaAntesDoEnvio(pedido, existente, recibo)) {
            passo(QStringLiteral("Enviando XML para o SAT (%1)...").arg(estado.xmlPendente.size()));
            const ResultadoSAT r = cliente.EnviarDadosVenda(estado.xmlPendente);
            int codigo = r.resposta.valida ? r.resposta.codigoDeRetorno : 0;
            if (!r.resposta.valida) {
                const QString t = QStringLiteral("Ocorreu um erro no envio do CF-e, mensagem de erro: ") + r.erro;
                GravaLog(t);
                ExibeMensagem(t);
            }
            try {
                if (codigo == 6000 && r.aceito)
                    concluiAceito(pedido, existente, recibo, r);
                else
                    trataRecusa(codigo, r.resposta.mensagemRetorno.isEmpty() ? r.erro : r.resposta.mensagemRetorno);
            } catch (const std::exception& e) {
                const QString t = QStringLiteral("Ocorreu um erro em um dos procedimentos necessários após o envio "
                                                 "do CF-e, mensagem de erro: ") + QString::fromUtf8(e.what());
                GravaLog(t);
                ExibeMensagem(t);
            }
        }
    }
    if (cliente.inicializado()) cliente.DesInicializar();
}

bool EmissaoCFe::inicializaSAT(ClienteSAT& cliente, ConfiguracaoSAT& sat) {
    GravaLog(QStringLiteral("Inicializando o SAT..."));
    QString erro;
    if (!cliente.Inicializar(&erro) || !cliente.inicializado()) {
        GravaLog(QStringLiteral("ERRO!!! O SAT NÃO FOI inicializado") +
                 (erro.isEmpty() ? QString() : QStringLiteral(": ") + erro));
        ExibeMensagem(QStringLiteral("O SAT não foi inicializado."), kCaixaErro);
        return false;
    }
    GravaLog(QStringLiteral("SAT inicializado"));
    VerificaVersaoLayoutSAT(sat, [&cliente] { return consultaStatus(cliente); });
    return true;
}

bool EmissaoCFe::gravaAntesDoEnvio(qint64 pedido, qint64 existente, QString& recibo) {
    const QString xml = QString::fromUtf8(estadoEmissao().xmlPendente);
    if (existente < 0) {
        recibo = NovoRecibo();
        try {
            m_banco.executa(QStringLiteral("INSERT INTO TabCFe( LkEst3a, DataHora, XML, AMBIENTE, Recibo ) "
                                           "VALUES (:pLkEst3A, :pDataHora, :pXML, :pAmbiente, :pRecibo )"),
                            {{QStringLiteral("pLkEst3A"), pedido},
                             {QStringLiteral("pDataHora"), m_banco.dialeto().valorDataHora(agora())},
                             {QStringLiteral("pXML"), xml},
                             {QStringLiteral("pAmbiente"), 1},
                             {QStringLiteral("pRecibo"), recibo}});
            return true;
        } catch (const ErroBanco& e) {
            ExibeMensagem(QStringLiteral("Ocorreu um erro ao tentar incluir um novo registro na tabela TabCFe: ") +
                              e.texto(),
                          kCaixaErro, 0, true);
            return false;
        }
    }
    GravaLog(QStringLiteral("Atualizando o registro %1 de TabCFe com os dados do CF-e sendo emitido.").arg(existente));
    try {
        m_banco.executa(QStringLiteral("UPDATE TabCFe SET XML=:pXML WHERE TabCFe.Controle=:pControle"),
                        {{QStringLiteral("pXML"), xml}, {QStringLiteral("pControle"), existente}});
        return true;
    } catch (const ErroBanco& e) {
        ExibeMensagem(QStringLiteral("Ocorreu um erro ao tentar atualizar o registro de TabCFe: ") + e.texto(),
                      kCaixaErro, 0, true);
        return false;
    }
}

void EmissaoCFe::concluiAceito(qint64 pedido, qint64 existente, const QString& recibo, const ResultadoSAT& r) {
    const CFeRetornado& cfe = r.cfe;
    EstadoEmissao& estado = estadoEmissao();
    m_desfecho = DesfechoEmissao::Emitido;
    passo(QStringLiteral("CF-e emitido!"));
    rotuloExterno(QStringLiteral("CF-e emitido!"));
    estado.xmlPendente = cfe.xml;
    estado.chaveAcesso = cfe.chave;
    estado.numeroCFe = cfe.nCFe;
    estado.emissao = agora();
    estado.numeroSessao = r.resposta.numeroSessao;
    copiaSemSobrescrever(contexto().pastaXML + QStringLiteral("AD") + cfe.chave + QStringLiteral(".xml"),
                         PastaXMLFinal() + QStringLiteral("CFe") + cfe.chave + QStringLiteral(".xml"));
    gravaCFeEmitido(pedido, existente, recibo);
    marcaPedido(pedido);
    if (m_aguardeAberta && m_acoes.aguarde) m_acoes.aguarde(false);
    m_aguardeAberta = false;
    GravaLog(QStringLiteral("CF-e %1 transmitido, Sessão %2, chave %3")
                 .arg(estado.numeroCFe)
                 .arg(estado.numeroSessao)
                 .arg(estado.chaveAcesso));
    const QString texto = QStringLiteral("O CF-e número %1 foi transmitido para o SAT com sucesso.").arg(estado.numeroCFe);
    if (!m_externa) AdicionaAcaoLog(texto);
    ExibeMensagem(texto, QStringLiteral("CF-e transmitido com sucesso"));
    escolheExtrato();
}

void EmissaoCFe::gravaCFeEmitido(qint64 pedido, qint64 existente, const QString& recibo) {
    const EstadoEmissao& estado = estadoEmissao();
    QString sql = QStringLiteral("UPDATE TabCFe SET numero=:pNumero, XML=:pXML, CHAVE=:pChave, Emitido=:pAgora, "
                                 "Sessao=:pSessao, Recibo=:pRecibo ");
    QVariantMap params{{QStringLiteral("pNumero"), estado.numeroCFe},
                       // The signed CF-e exactly as the SAT returned it (UTF-8 text).
                       {QStringLiteral("pXML"), QString::fromUtf8(estado.xmlPendente)},
                       {QStringLiteral("pChave"), estado.chaveAcesso},
                       {QStringLiteral("pAgora"), m_banco.dialeto().valorDataHora(estado.emissao)},
                       {QStringLiteral("pSessao"), estado.numeroSessao},
                       {QStringLiteral("pRecibo"), QString()},
                       {QStringLiteral("pPedido"), pedido}};
    if (!recibo.isEmpty()) {
        sql += QStringLiteral("WHERE (TabCFe.Recibo=:pMarca) and (TabCFe.LkEst3a=:pPedido)");
        params.insert(QStringLiteral("pMarca"), recibo);
    } else if (existente > 0) {
        sql += QStringLiteral("WHERE TabCFe.Controle=:pControle");
        params.insert(QStringLiteral("pControle"), existente);
        params.remove(QStringLiteral("pPedido"));
    } else {
        // Never a cancelled row of the order.
        sql += QStringLiteral("WHERE (TabCFe.LkEst3a=:pPedido) and (TabCFe.Cancelado is null)");
    }
    try {
        m_banco.executa(sql, params);
        QSqlQuery q = m_banco.executa(QStringLiteral("select XML from TabCFe where CHAVE=:pChave"),
                                      {{QStringLiteral("pChave"), estado.chaveAcesso}});
        if (!q.next() || q.value(0).toString().toUtf8() != estado.xmlPendente)
            GravaLog(QStringLiteral("O XML gravado em TabCFe difere do CF-e retornado pelo SAT, chave ") +
                     estado.chaveAcesso);
    } catch (const ErroBanco& e) {
        ExibeMensagem(QStringLiteral("Erro ao atualizar os dados do CF-e emitido em TabCFe. Mensagem: ") + e.texto());
        GravaLog(QStringLiteral("Erro ao atualizar os dados do CF-e emitido em TabCFe. Mensagem: ") + e.texto() +
                 QStringLiteral("\rSQL: \r") + sql);
    }
}

void EmissaoCFe::marcaPedido(qint64 pedido) {
    const EstadoEmissao& estado = estadoEmissao();
    try {
        m_banco.executa(QStringLiteral("UPDATE TabEst3a SET DataNota=:pDataNota, Nota=:pNumNota, NumCF=:pNumNota, "
                                       "TipoDoc='CE', Cancelada=null WHERE TabEst3a.Controle=:pControle"),
                        {{QStringLiteral("pDataNota"), m_banco.dialeto().valorDataHora(estado.emissao)},
                         {QStringLiteral("pNumNota"), estado.numeroCFe},
                         {QStringLiteral("pControle"), pedido}});
    } catch (const ErroBanco& e) {
        const QString t = QStringLiteral("Erro ao atualizar os dados do CF-e emitido em TabEst3a: ") + e.texto();
        GravaLog(t);
        ExibeMensagem(t);
    }
}

void EmissaoCFe::trataRecusa(int codigo, const QString& mensagem) {
    m_desfecho = DesfechoEmissao::Recusado;
    const QString chave = estadoEmissao().chaveAcesso;
    const QString final = contexto().pastaXMLFinal + QStringLiteral("CFe") + chave + QStringLiteral(".xml");
    if (!chave.isEmpty() && QFile::exists(final)) {
        const QString pastaErro = contexto().pastaXML + QStringLiteral("ErroEmissao/");
        QDir().mkpath(pastaErro);
        const QString destino = pastaErro + QStringLiteral("CFe") + chave + QStringLiteral(".xml");
        QFile::remove(destino);
        if (QFile::copy(final, destino)) QFile::remove(final);
    }
    rotuloExterno(QStringLiteral("ERRO: O CF-e não foi emitido"));
    if (m_aguardeAberta && m_acoes.aguarde) m_acoes.aguarde(false);
    m_aguardeAberta = false;
    const QString texto = QStringLiteral("Ocorreu um erro na emissão do CF-e.\r\r") +
                          (mensagem.isEmpty() ? QStringLiteral("Status retornado: %1").arg(codigo)
                                              : QStringLiteral("Mensagem de erro: ") + mensagem);
    GravaLog(texto);
    ExibeMensagem(texto);
}

void EmissaoCFe::escolheExtrato() {
    const QByteArray& xml = estadoEmissao().xmlPendente;
    int escolha = configuracoes().extrato.metodo;
    if (escolha != 0 && escolha != 1) {
        PedidoSelOpcao p;
        p.tituloJanela = QStringLiteral("Selecione o tipo de extrato");
        p.opcoes = {QStringLiteral("&Imprimir extrato (cupom)"), QStringLiteral("&Enviar extrato (cupom) por e-mail"),
                    QStringLiteral("&Finalizar sem extrato (tecle ESC)")};
        escolha = interacao().escolheSelOpcao(p);
    }
    if (escolha == 0) ImprimeCFe(xml);
    else if (escolha == 1) EnviaExtratoPorEmail(xml);
}

void EmissaoCFe::limpeza() {
    EstadoEmissao& estado = estadoEmissao();
    DadosDestinatario().limpa();
    estado.totais = TotaisProdutos{};
    estado.produtos.clear();
    estado.itens.clear();
    if (m_aguardeAberta && m_acoes.aguarde) m_acoes.aguarde(false);
    m_aguardeAberta = false;
    botoes(true);
    if (!m_externa && m_acoes.status) m_acoes.status(QStringLiteral("Servidor: ") + contexto().descricaoServidor);
    espera(false);
}

}  // namespace emissor
