#pragma once
// The demo store's data: emitter settings, users, payment methods, products, customers, orders
// awaiting emission and quotes. The same options always give the same rows.
#include "frame/BancoDados.h"

#include <QList>
#include <QStringList>

namespace emissor::demo {

struct OpcoesDemo {
    int produtos = 300;
};

struct UsuarioDemo {
    QString nome;
    QString senha;  // the login takes exactly six characters
    int nivel;
    bool inativo;
};

// Fills a store whose tables are empty, in one transaction; throws ErroBanco.
void PopulaLojaDemo(BancoDados& banco, const OpcoesDemo& opcoes);

const QList<UsuarioDemo>& UsuariosDemo();

// The emitter's CNPJ (TABKOVAINI Geral/Cnpj), 14 digits.
QString CnpjEmitenteDemo();

// The products are at least the fixed showcase ones, whatever the options ask.
int ProdutosMinimos();

// cEan values of active products whose check digit is wrong on purpose.
QStringList GtinsInvalidosDemo();

// The NCMs the products use (all in the sample IBPT table).
QStringList NcmsDemo();

}  // namespace emissor::demo
