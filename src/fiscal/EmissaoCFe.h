#pragma once
// The emission road: one stored order becomes a CF-e signed by the SAT, recorded in TabCFe and
// in the order, and archived. The window (or the external call) takes part only through
// AcoesEmissao; boxes and option lists go through the interaction seam.
#include "fiscal/ConstroiCFe.h"
#include "fiscal/ConfiguraSAT.h"
#include "frame/BancoDados.h"

#include <QSqlRecord>
#include <QString>
#include <functional>

namespace emissor {

class ClienteSAT;
struct ResultadoSAT;

// What the road does to the window that started it. Any of them may be empty.
struct AcoesEmissao {
    // Interactive: status panel 0 (the step texts); external call: its status label.
    std::function<void(const QString&)> status;
    std::function<void(bool mostrar)> aguarde;        // the waiting window
    std::function<void(bool habilitar)> habilitaBotoes;
    std::function<void(bool espera)> cursorEspera;
};

// How the last run of the road ended.
enum class DesfechoEmissao {
    Nenhum,      // stopped before the SAT: checks, questions, errors
    Emitido,     // the SAT accepted a new CF-e
    JaEmitido,   // the order already had a fiscal document
    Reparado,    // a CF-e of the order was already in TabCFe: the order was marked from it
    Recusado,    // the SAT refused, or the sending failed
};

// The identification the sale XML takes from the SAT set-up.
DadosIdentificacaoCFe IdentificacaoDoSAT(const ConfiguracaoSAT& sat);

// The 200000.00 ceiling of a CF-e's net total.
bool ValorAcimaDoPermitido(const DecimalExato& total);
// "R$ 200.000,00"
QString FormataMoeda(const DecimalExato& valor);

class EmissaoCFe {
public:
    // chamadaExterna: no questions, no waiting window, no button changes, no access log.
    EmissaoCFe(BancoDados& banco, AcoesEmissao acoes, bool chamadaExterna);

    // Emission of contexto().pedidoAtual (below 1: the last sale without a document), with
    // confirmation in interactive mode. True when the road reached EmitirDFe.
    bool IniciarEmissao();
    // Emits the current order; its items must be open (AbreEst3b). Both arguments are kept
    // for the callers and not consulted.
    void EmitirDFe(int TipoDFe, const QString& pLkEst3a);

    DesfechoEmissao desfecho() const { return m_desfecho; }
    // Emitido, JaEmitido as a CF-e, or Reparado.
    bool cfeDoPedidoEmitido() const;
    bool emAndamento() const { return m_emAndamento; }

private:
    bool localizaPedido(qint64& pedido);
    bool avisaDocumentoExistente(const QSqlRecord& cabecalho, qint64 pedido);
    bool confirma(const QSqlRecord& cabecalho, qint64 pedido);
    bool reparaSeJaEmitido(qint64 pedido);
    bool consultaRegistroCFe(qint64 pedido, qint64& existente);
    void enviaAoSAT(qint64 pedido, qint64 existente);
    bool inicializaSAT(ClienteSAT& cliente, ConfiguracaoSAT& sat);
    bool gravaAntesDoEnvio(qint64 pedido, qint64 existente, QString& recibo);
    void concluiAceito(qint64 pedido, qint64 existente, const QString& recibo, const ResultadoSAT& r);
    void gravaCFeEmitido(qint64 pedido, qint64 existente, const QString& recibo);
    void marcaPedido(qint64 pedido);
    void trataRecusa(int codigo, const QString& mensagem);
    void escolheExtrato();
    void limpeza();

    void passo(const QString& texto);
    void rotuloExterno(const QString& texto);
    void botoes(bool habilitar);
    void espera(bool sim);

    BancoDados& m_banco;
    AcoesEmissao m_acoes;
    bool m_externa;
    bool m_emAndamento = false;
    bool m_aguardeAberta = false;
    DesfechoEmissao m_desfecho = DesfechoEmissao::Nenhum;
    QString m_tipoDocExistente;
};

// The extract paths of this version (printing and e-mail arrive later): log and say so.
void ImprimeCFe(const QByteArray& xml);
void EnviaExtratoPorEmail(const QByteArray& xml);

}  // namespace emissor
