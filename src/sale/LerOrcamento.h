#pragma once
// Loading a quote kept by the back-office software (tabest4 and tabest5) into the current sale.
// Each unusable line is reported and left out; the others load without the line rules' own
// questions, which this loading asks in its own words.
#include "sale/ConfigVenda.h"
#include "sale/RegrasLinha.h"

#include <optional>

namespace emissor {

class BancoDados;

// The number typed, from its digits alone ("12.345" is 12345); nothing when there are none or
// they do not fit.
std::optional<int> NumeroOrcamento(const QString& texto);

struct DesfechoOrcamento {
    bool localizado = false;
    int linhas = 0;  // lines loaded
};

class CarregaOrcamento {
public:
    CarregaOrcamento(BancoDados& banco, Venda& venda, RegrasLinha& regras,
                     const ConfigVenda& config, const DireitosVenda& direitos);
    // Replaces the sale's lines with the quote's usable ones; sets the customer, salesperson and
    // observation. CarregandoOrcamento is set for the whole load, also when it throws.
    DesfechoOrcamento carrega(int numero);

private:
    struct Linha;
    void leCabecalho(const QVariant& cliente, const QVariant& vendedor, const QVariant& obs);
    bool carregaLinha(const Linha& linha);
    bool aceitaEstoque(const Linha& linha, DecimalExato estoque);
    bool defineValorUnitario(const Linha& linha, Dinheiro precoVenda);
    bool aceitaCusto(const QString& produto);
    void ajustaDescontoMaximo(const QString& produto);

    BancoDados& m_banco;
    Venda& m_venda;
    RegrasLinha& m_regras;
    const ConfigVenda& m_config;
    const DireitosVenda& m_direitos;
};

}  // namespace emissor
