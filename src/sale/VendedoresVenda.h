#pragma once
// The salespeople of the sale screen (its ComboVendedor): who is listed, who comes chosen, how
// wide the total is left, and whose the recorded sale is.
#include "frame/BancoDados.h"

#include <QList>
#include <QString>

namespace emissor {

struct VendedorVenda {
    int controle = 0;
    QString nome;
    double comissao = 0;
};

// Every salesperson not marked inactive, by name.
QList<VendedorVenda> VendedoresVenda(BancoDados& banco);

// What the screen shows of the salespeople.
struct TelaVendedores {
    bool mostraCombo = false;
    QList<VendedorVenda> vendedores;
    int preselecionado = 0;  // the Controle chosen when the window opens; 0 none
    int larguraTotal = 0;    // lbTotal's width; 0 leaves it as laid out
};

// A sale that goes to the user's own salesperson asks nobody: the list is not even read.
bool ConsultaVendedores(bool atribuiVendedor, int lkVendUsuario);

// lbTotal takes the room of the combos that are not shown.
int LarguraTotal(bool comboPagamento, bool comboVendedor);

// The screen for a list already read (or not read at all, when ConsultaVendedores says so).
TelaVendedores MontaTelaVendedores(const QList<VendedorVenda>& vendedores, bool consultou,
                                   int lkVendUsuario, bool comboPagamento);

// The same from the database, the setting Venda/AtribuiVendedor and the logged user.
TelaVendedores VendedoresDaTela(BancoDados& banco, bool comboPagamento);

// Whose the sale is: the combo's choice, else the loaded quote's salesperson, else (with
// `atribuiVendedor`) the user's own; 0 for nobody.
int VendedorDaVenda(int escolhidoNoCombo, int vendedorOrcamento, bool atribuiVendedor,
                    int lkVendUsuario);

}  // namespace emissor
