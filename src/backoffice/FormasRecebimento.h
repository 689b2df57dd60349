#pragma once
// The ids of the payment methods the system relies on, found by name in tabest7 once a run.
#include "frame/BancoDados.h"

namespace emissor {

constexpr int LkRecebDinheiro = 2;  // cash is always row 2

struct TFormasRecebimento {
    int LkRecebCartaoCredito = 0;
    int LkRecebCartaoDebito = 0;
    int LkRecebPIX = 0;
    int LkRecebCheque = 0;
    int LkRecebPrazo = 0;
    int LkRecebCobranca = 0;
    int LkRecebTroca = 0;
};

TFormasRecebimento& formasRecebimento();

// Trimmed, without diacritics and case: "Cartao", "cartão " and "CARTÃO" are one name.
bool MesmoNomeRecebimento(const QString& a, const QString& b);

// The id of the system row of that name (found, marked or created); 0 when it could not be
// created. Safe when several checkouts start at once.
int GaranteFormaRecebimento(BancoDados& banco, const QString& nome);

// Fills formasRecebimento() and creates "Troca" and "PIX" when missing. Database errors
// reach the caller as ErroBanco.
void PegaLkReceb(BancoDados& banco);

}  // namespace emissor
