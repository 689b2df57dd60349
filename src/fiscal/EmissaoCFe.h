#pragma once
// The emission road: one stored order becomes a CF-e signed by the SAT, recorded in TabCFe and
// in the order, and archived. The window (or the external call) takes part only through
// its Andamento (interactive: the step texts, the waiting window, the buttons; external call:
// its status label); boxes and dialogs go through the interaction seams.
#include "fiscal/ConfiguraSAT.h"
#include "fiscal/ConstroiCFe.h"
#include "fiscal/RegistroCFe.h"
#include "frame/Andamento.h"
#include "frame/BancoDados.h"

#include <QSqlRecord>
#include <QString>
#include <functional>
#include <optional>

namespace emissor {

class ClienteSAT;
struct ResultadoSAT;

// How the last run of the road ended.
enum class DesfechoEmissao {
    Nenhum,     // stopped before the SAT: checks, questions, errors
    Emitido,    // the SAT accepted a new CF-e
    JaEmitido,  // the order already had a fiscal document
    Reparado,   // a CF-e of the order was already in TabCFe: the order was marked from it
    Recusado,   // the SAT refused, or the sending failed
    Pendente,   // the SAT may have issued it and could not say: the order waits for its word
};

// Test seam: called with the name of each step of the road after the SAT is reached
// ("reservado", "respondido", "arquivando", "gravado"); a crash test ends the process there.
void DefinePontoDeInterrupcaoEmissao(std::function<void(const char*)> ponto);

// The identification the sale XML takes from the SAT set-up.
DadosIdentificacaoCFe IdentificacaoDoSAT(const ConfiguracaoSAT& sat);

// The 200000.00 ceiling of a CF-e's net total.
bool ValorAcimaDoPermitido(const DecimalExato& total);
// "R$ 200.000,00"
QString FormataMoeda(const DecimalExato& valor);

// The order handed to the emission: its number, its items as read from the store (AbreEst3b)
// and its recipient (the sale screen fills it; empty: the order's customer is read).
struct PedidoEmissao {
    qint64 pedido = 0;
    QList<ItemPedido> itens;
    TDadosDestinatario destinatario;
};

class EmissaoCFe {
public:
    // chamadaExterna: no questions, no waiting window, no button changes, no access log.
    EmissaoCFe(BancoDados& banco, Andamento& andamento, bool chamadaExterna);

    // Emission of the order (below 1: the last sale without a document), with confirmation in
    // interactive mode. True when the road reached EmitirDFe. A database error is shown and
    // logged here.
    bool IniciarEmissao(qint64 pedido);
    // Emits the order handed over.
    void EmitirDFe(PedidoEmissao pedido);

    DesfechoEmissao desfecho() const { return m_desfecho; }
    // Emitido, JaEmitido as a CF-e, or Reparado.
    bool cfeDoPedidoEmitido() const;
    bool emAndamento() const { return m_emAndamento; }
    // The order the road took (the one found when it was given below 1).
    qint64 pedido() const { return m_estado.pedido; }
    // What the last run left: the signed CF-e, its key, number and session.
    const EstadoEmissao& estado() const { return m_estado; }

private:
    bool preparaPedido(qint64& pedido);
    bool avisaDocumentoExistente(const QSqlRecord& cabecalho, qint64 pedido);
    bool confirma(const QSqlRecord& cabecalho, qint64 pedido);
    bool reparaSeJaEmitido(qint64 pedido);
    bool podeEnviar(qint64 pedido);
    // EmissaoCFeEnvio.cpp: from the SAT client's creation to the register.
    void enviaAoSAT();
    bool preparaVenda(ClienteSAT& cliente, ConfiguracaoSAT& sat);
    bool valorPermitido();
    bool inicializaSAT(ClienteSAT& cliente, ConfiguracaoSAT& sat);
    std::optional<ReservaCFe> reserva(ClienteSAT& cliente, int sessao);
    bool resolvePendente(ClienteSAT& cliente, const ReservaCFe& pendente);
    void envia(ClienteSAT& cliente, const ReservaCFe& reservada, int sessao);
    void trataSemResposta(ClienteSAT& cliente, const ReservaCFe& reservada, int sessao,
                          const ResultadoSAT& r);
    void bloqueia(int sessao, const QString& motivo);
    void liberaSessao(qint64 controle);
    void concluiAceito(qint64 controle, const ResultadoSAT& r, bool recuperado);
    bool gravaCFeEmitido(qint64 controle);  // false: logged and shown
    void trataRecusa(int codigo, const QString& mensagem);
    void escolheExtrato();
    void reimprime(qint64 pedido);
    void limpeza();

    void passo(const QString& texto);
    void rotuloExterno(const QString& texto);
    void botoes(bool habilitar);
    void espera(bool sim);
    void fechaAguarde();

    BancoDados& m_banco;
    RegistroCFe m_registro;
    Andamento& m_andamento;
    bool m_externa;
    bool m_emAndamento = false;
    bool m_aguardeAberta = false;
    DesfechoEmissao m_desfecho = DesfechoEmissao::Nenhum;
    QString m_tipoDocExistente;
    EstadoEmissao m_estado;
    TDadosDestinatario m_destinatario;
};

// The extract to the printer, or to a PDF in the data root (ImprimeCFe.cpp).
void ImprimeCFe(const QByteArray& xml);

}  // namespace emissor
