#pragma once
// Quick registration of a customer at the counter: CPF or CNPJ and a name. The new code is
// the largest six-digit code + 1, worked out and written while the customer table is locked,
// so two checkouts registering at once never get the same code.
#include "frame/BancoDados.h"

#include <QString>
#include <optional>

namespace emissor {

struct NovoCliente {
    QString tipo;       // "CPF" or "CNPJ"
    QString documento;  // masked, as stored in tabcli.cgc
    QString nome;
};

// The document typed: 11 digits a CPF, 14 a CNPJ, with valid check digits (name left empty).
Resultado<NovoCliente> DocumentoNovoCliente(const QString& digitado);

// "000124" after "000123"; "000001" with no code yet.
QString ProximoCodigoCliente(const QString& maiorCodigo);

class CadastroCliente {
public:
    explicit CadastroCliente(BancoDados& banco) : m_banco(banco) {}

    // Fails with the message to show when the document is already registered.
    Resultado<void> DocumentoLivre(const NovoCliente& novo);
    // One transaction: the checks again, the next code, the row. Answers the new Controle.
    Resultado<qint64> Cadastra(const NovoCliente& novo, int lkUsuario);
    QString CodigoDe(qint64 controle);

private:
    Resultado<void> NomeLivre(const QString& nome);
    QString MaiorCodigo();

    BancoDados& m_banco;
};

// The dialogue of "&Novo cliente" through the interaction (prompts and boxes): the Controle
// of the customer registered, or nothing. Database errors are thrown (ErroBanco).
std::optional<qint64> CadastroRapidoCliente(BancoDados& banco, int lkUsuario);

}  // namespace emissor
