#pragma once
// The two money questions the sale asks about a customer before selling on credit.
// Database errors reach the caller as ErroBanco.
#include "frame/BancoDados.h"
#include "frame/Dinheiro.h"
#include "platform/Resultado.h"

#include <QDate>

namespace emissor {

// The customer's receivables overdue on `hoje`; a debt due on a weekend is due the Monday after.
Dinheiro DividaVencida(BancoDados& banco, int cliente, const QDate& hoje);

struct CreditoCliente {
    Dinheiro disponivel;  // the credit left; the amount sought itself when no limit applies
    Dinheiro limite;      // the customer's LimiteCred (0: no limit)
};

// The credit the customer has left: limit less open receivables and cheques. A customer
// without limit gets the amount sought; a customer not found is refused.
Resultado<CreditoCliente> CreditoDisponivel(BancoDados& banco, int cliente, Dinheiro procurado);

// The text of the refusal when `procurado` exceeds the credit left; empty when it fits.
QString RecusaCredito(const CreditoCliente& credito, Dinheiro procurado);

}  // namespace emissor
