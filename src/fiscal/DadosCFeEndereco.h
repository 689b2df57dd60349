#pragma once
// The rules of the customer-address dialog: what "&Continuar" checks, the postal-code check by
// state, and the update of the customer's record.
#include "fiscal/DadosCFe.h"

#include <QStringList>

namespace emissor {

// The 27 state abbreviations, in the order the dialog lists them.
const QStringList& SiglasEstados();

// What the operator typed in the dialog.
struct EnderecoDigitado {
    QString logradouro, numero, complemento, bairro, cidade, cep, uf;
};

struct ConferenciaEndereco {
    QString erroCEP;     // "Informe o CEP" / "CEP inválido!": the CEP box takes the focus
    QStringList linhas;  // the lines of "As seguintes informações estão incorretas:"
    bool aceito() const { return erroCEP.isEmpty() && linhas.isEmpty(); }
};

ConferenciaEndereco ConfereEnderecoCliente(const EnderecoDigitado& e);
// The information box of the lines collected.
QString TextoEnderecoIncorreto(const QStringList& linhas);
// Writes the accepted address into the recipient (CEPString := the 8 digits).
void AplicaEnderecoCliente(const EnderecoDigitado& e, TDadosDestinatario& d);
// "update tabcli ..." with the recipient's address; the CEP is written "00000-000". Throws
// ErroBanco.
void GravaEnderecoCliente(BancoDados& banco, const TDadosDestinatario& d);

}  // namespace emissor
