#pragma once
// Supervisor authorisation: the operations a cashier may pass only with the password of a user
// allowed to, and the rules of the dialog that asks for it (the window only forwards).
#include "frame/BancoDados.h"

#include <QString>

namespace emissor {

// In this order: the order is the value passed around.
enum class TOperacaoAutorizar {
    opEstoqueNegativo,
    opVendaLimite,
    opVendaCliDevedor,
    opIncluirContaReceber,
    opIncluirChequeDev,
    opCancelarItemVenda,
    opCancelarVenda
};

// "saída com estoque negativo", ...: what follows "Autorizar " in the dialog's caption.
QString TextoOperacao(TOperacaoAutorizar op);
QString TituloAutorizar(TOperacaoAutorizar op);

enum class CampoAutorizar { Usuario, Senha };

// What the dialog does after "Autorizar": the texts its edits keep, where the focus goes and
// whether it closes.
struct DesfechoAutorizar {
    QString usuario, senha;
    CampoAutorizar foco = CampoAutorizar::Usuario;
    bool fechar = false;
};

class ControladorAutorizar {
public:
    // Wrong names or passwords allowed in one dialog before it gives up.
    static constexpr int kMaximoTentativas = 3;

    ControladorAutorizar(BancoDados& banco, TOperacaoAutorizar op);
    TOperacaoAutorizar operacao() const { return m_op; }
    QString titulo() const { return TituloAutorizar(m_op); }
    // Checks the typed user and password; its boxes go through the general interaction.
    DesfechoAutorizar autoriza(const QString& usuario, const QString& senha);
    bool autorizado() const { return m_autorizado; }
    int tentativasErradas() const { return m_erradas; }

private:
    DesfechoAutorizar confere(const QString& usuario, const QString& senha);
    DesfechoAutorizar recusaIdentidade(const QString& usuario);
    bool permite(bool nivelAlto, bool libDev, bool cancItem, bool cancVenda) const;

    BancoDados& m_banco;
    TOperacaoAutorizar m_op;
    bool m_autorizado = false;
    int m_erradas = 0;
};

// Asks a supervisor through the back-office interaction; true when authorised.
bool Autorizar(BancoDados& banco, TOperacaoAutorizar op);

}  // namespace emissor
