#pragma once
// The finish of a sale (F12, "&Finalizar", the mixed-payment form's "&Finalizar"): the
// checks, the customer and its credit, the payment dialogs, the card or PIX transaction, the
// recording in one transaction and, once recorded, the CF-e or the sale receipt. Every
// question is asked before the recording starts.
#include "payment/PagamentoEscolhido.h"
#include "sale/ConfigFinalizacao.h"
#include "sale/Venda.h"

#include <optional>

namespace emissor {

// What the sale window shows that the finish reads.
struct TelaFinalizacao {
    bool comboVisivel = true;                 // single-payment mode: the payment combo is shown
    int formaSelecionada = -1;                // the combo's key; below 0 none
    QString textoForma;                       // the combo's text
    int vendedor = 0;                         // the salesperson combo's key; 0 none or hidden
    std::optional<PagamentoEscolhido> misto;  // the mixed-payment form closed with "&Finalizar"
};

// The window's side of the finish.
class AcoesFinalizacao {
public:
    virtual ~AcoesFinalizacao() = default;
    virtual void AtribuirCliente() = 0;
    virtual void MostraCliente() = 0;
    virtual void FocarPagamento() = 0;
    // 1: the screen enabled; 2: disabled while the payment and the recording run.
    virtual void Tela(int estado) = 0;
};

enum class DesfechoFinalizacao {
    Parou,       // stopped before recording: the sale stays on the screen
    NaoGravada,  // the recording failed and was undone
    Gravada
};

class FinalizacaoVenda {
public:
    FinalizacaoVenda(BancoDados& banco, Venda& venda, const ConfigFinalizacao& config,
                     AcoesFinalizacao& acoes, const TFormasRecebimento& formas);
    // The methods are kept by reference: a temporary would be gone before `executa`.
    FinalizacaoVenda(BancoDados&, Venda&, const ConfigFinalizacao&, AcoesFinalizacao&,
                     TFormasRecebimento&&) = delete;

    DesfechoFinalizacao executa(const TelaFinalizacao& tela);
    // The recorded sale's Controle (its order number); 0 until recorded.
    qint64 controle() const { return m_controle; }

private:
    // FinalizaVenda.cpp: the checks, the customer and the credit limit.
    bool confereTroca();
    bool escolheForma();
    void defineACredito();
    bool garanteCliente();
    bool confereLimite();
    // FinalizaVendaPagamento.cpp: cash, the exchange confirmation, card and PIX.
    bool recebe();
    void defineTipoCartao();
    bool passaCartao();
    bool recebePIX();
    bool umaTransacaoSo();
    Dinheiro valorCartao() const;
    bool aprovado(const RetornoTEF& r);
    // FinalizaVendaGravacao.cpp: the instalments, the recording and what follows it.
    bool pedeParcelas();
    bool confereValidades();
    QList<ItemParaGravar> itensParaGravar() const;
    VendaParaGravar monta() const;
    QList<PagamentoParaGravar> pagamentos() const;
    PagamentoParaGravar pagamentoCartao(int lkEst7, Dinheiro valor) const;
    DesfechoFinalizacao grava();
    void concluiTEF(bool gravada);
    void depoisDeGravar(const QString& aviso);
    void imprimeComprovanteCartao();
    void emiteCFe();
    void ImprimeComprovanteNovo();

    bool metodoCredito(int lk) const;
    Dinheiro linhaMista(int lk) const;

    BancoDados& m_banco;
    Venda& m_venda;
    const ConfigFinalizacao& m_config;
    AcoesFinalizacao& m_acoes;
    const TFormasRecebimento& m_formas;
    TelaFinalizacao m_tela;

    int m_metodo = 0;  // the sale method: a tabest7 Controle; 0 in mixed-payment mode
    Dinheiro m_total;
    bool m_aCredito = false;
    Dinheiro m_valorCredito;
    DinheiroEscolhido m_dinheiro;
    TTipoPagamentoCartao m_tipoCartao = TTipoPagamentoCartao::pagCartNenhum;
    CartaoEscolhido m_cartao;
    Dinheiro m_valorCartao;
    std::optional<RetornoTEF> m_tefCartao, m_tefPIX;
    QList<QDate> m_vencimentos;
    qint64 m_controle = 0;
};

// A card expiry as the payment library gives it (MMYY, MMYYYY or longer) as MM/YYYY.
QString ValidadeCartao(const QString& texto);

// The card receipt of the payment: the lines printed after the sale.
QStringList LinhasComprovanteCartao(const ConfigFinalizacao& config, const QDateTime& momento,
                                    const QString& autorizacao, const QString& bandeira,
                                    const QString& numeroCartao, bool debito, int parcelas,
                                    Dinheiro valor);

}  // namespace emissor
