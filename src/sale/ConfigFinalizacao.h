#pragma once
// The settings the finish of a sale reads: the card integration, what to print or delete
// after the sale, the store's data on the card receipt, the cash book and the receivables.
#include "frame/BancoDados.h"
#include "sale/ConfigVenda.h"
#include "sale/GravaVenda.h"
#include "tef/OperacaoTEF.h"

namespace emissor {

// How receivables are split: the first due `prazo` days after the sale, then every
// `intervalo` days, at most `maximo` instalments.
struct ParcelamentoReceber {
    int prazo = 0;
    int intervalo = 0;
    int maximo = 0;
    // The cashier is asked for the number of instalments only when they can differ from 1.
    bool perguntaParcelas() const { return maximo >= 2 && prazo >= 1 && intervalo >= 1; }
};

struct ConfigFinalizacao {
    int integrador = 0;  // 1: cards and PIX through the payment library
    int comprovanteTamFonte = 8;
    bool apagaOrcamento = false;  // Orcamento/ApPosVenda
    bool sempreImprimirCV = false;
    bool atribuiVendedor = false;
    bool controleValidade = false;  // as the sale screen's expiry control
    QString cnpj, razaoSocial, nomeFantasia;
    bool lancarNoCaixa = false;
    int lkConta = 0, lkCaixa = 0;  // 0: not a usable id, no cash-book entry
    RegrasReceber receber;
    ParcelamentoReceber parcelamento;
    ConfigTEF tef;
};

// From the settings stores and, for the bank account of receivables, tabbanco; what the sale
// screen already read comes from `venda`. Database errors reach the caller as ErroBanco.
ConfigFinalizacao LeConfigFinalizacao(BancoDados& banco, const ConfigVenda& venda);

// Cx2/Cx3 as stored (text): a whole number of at least 1, else 0.
int IdCaixa(const QString& texto);

}  // namespace emissor
