/*
 * Implements the supervisor check behind the authorisation dialog. The window forwards the typed
 * user and password to ControladorAutorizar::autoriza, which validates them and asks the database.
 * It returns a DesfechoAutorizar telling the dialog which texts to keep, where to put the focus
 * and whether to close. The controller keeps the success flag and the count of wrong identities
 * across calls for one dialog. Autorizar builds the controller, shows the dialog and reads the
 * flag afterwards.
 */
#include "backoffice/Autorizar.h"

#include "backoffice/InteracaoBackoffice.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"

#include <QSqlQuery>

namespace emissor {
namespace {

using namespace EstiloWin;

// A null column counts as false and any non-zero integer counts as true.
bool verdadeiro(const QVariant& v) { return !v.isNull() && v.toInt() != 0; }

void erro(const QString& texto) { ExibeMensagem(texto, QString(), MB_ICONERROR); }
void aviso(const QString& texto, bool registra = false) {
    ExibeMensagem(texto, QString(), MB_ICONWARNING, registra);
}

// Gives empty texts, focus on the user field and a dialog left open.
DesfechoAutorizar limpa() { return DesfechoAutorizar{}; }

}  // namespace

QString TextoOperacao(TOperacaoAutorizar op) {
    switch (op) {
        case TOperacaoAutorizar::opEstoqueNegativo:
            return QStringLiteral("saída com estoque negativo");
        case TOperacaoAutorizar::opVendaLimite:
            return QStringLiteral("venda com limite de crédito esgotado");
        case TOperacaoAutorizar::opVendaCliDevedor:
            return QStringLiteral("venda para cliente devedor");
        case TOperacaoAutorizar::opIncluirContaReceber:
            return QStringLiteral("inclusão de conta a receber");
        case TOperacaoAutorizar::opIncluirChequeDev:
            return QStringLiteral("inclusão de cheque para cliente devedor");
        case TOperacaoAutorizar::opCancelarItemVenda:
            return QStringLiteral("cancelamento de ítem da venda");
        case TOperacaoAutorizar::opCancelarVenda:
            return QStringLiteral("cancelamento de venda");
    }
    // Reached only for a value outside the listed enumerators; the caption is then just "Autorizar
    // ".
    return {};
}

QString TituloAutorizar(TOperacaoAutorizar op) {
    return QStringLiteral("Autorizar ") + TextoOperacao(op);
}

ControladorAutorizar::ControladorAutorizar(BancoDados& banco, TOperacaoAutorizar op)
    : m_banco(banco), m_op(op) {}

DesfechoAutorizar ControladorAutorizar::autoriza(const QString& usuarioDigitado,
                                                 const QString& senhaDigitada) {
    const QString usuario = usuarioDigitado.trimmed();
    const QString senha = senhaDigitada.trimmed();
    if (usuario.isEmpty()) {
        erro(QStringLiteral("Digite o nome de usuário para autorizar a operação."));
        return {usuario, senha, CampoAutorizar::Usuario, false};
    }
    // The trimmed password must be exactly six characters long. On failure the typed texts are
    // kept and the focus moves to the password.
    if (senha.size() != 6) {
        erro(QStringLiteral("Digite a senha do usuário \"%1\", com 6 dígitos.").arg(usuario));
        return {usuario, senha, CampoAutorizar::Senha, false};
    }
    try {
        return confere(usuario, senha);
    } catch (const ErroBanco& e) {
        // The dialog stays usable with what was typed; the operator may try again.
        ExibeErro(QStringLiteral("Erro ao consultar a tabela de usuários: ") + e.texto());
        return {usuario, senha, CampoAutorizar::Senha, false};
    }
}

DesfechoAutorizar ControladorAutorizar::confere(const QString& usuario, const QString& senha) {
    // The password is compared by the server, as the login does: it never reaches this program.
    QSqlQuery q = m_banco.executa(
        QStringLiteral("select Nome, Inativo, Nivel, PvLibDev, PVCancItem, PVCancVenda, case when "
                       "upper(senha)=:pSenha then 1 else 0 end from tabuser where "
                       "upper(nome)=:pNome"),
        {{QStringLiteral("pNome"), usuario.toUpper()},
         {QStringLiteral("pSenha"), senha.toUpper()}});
    if (!q.next()) return recusaIdentidade(usuario);
    const QString nome = q.value(0).toString().trimmed();
    const bool inativo = verdadeiro(q.value(1));
    // Only a Nivel above 1 passes the negative-stock check.
    const bool nivelAlto = q.value(2).toInt() > 1;
    const bool libDev = verdadeiro(q.value(3)), cancItem = verdadeiro(q.value(4)),
               cancVenda = verdadeiro(q.value(5)), senhaConfere = verdadeiro(q.value(6));
    // Two users of one name: neither can be told apart, neither authorises.
    if (q.next() || !senhaConfere) return recusaIdentidade(usuario);
    // An inactive user is reported and logged, but it is not counted as a wrong attempt.
    if (inativo) {
        erro(QStringLiteral("O usuário %1 não pode autorizar esta operação, pois está inativo.")
                 .arg(nome));
        GravaLog(QStringLiteral("O usuário %1 não pode autorizar esta operação, pois está inativo.")
                     .arg(nome));
        return limpa();
    }
    m_autorizado = permite(nivelAlto, libDev, cancItem, cancVenda);
    if (m_autorizado) {
        GravaLog(titulo() + QStringLiteral(": autorizado por ") + nome);
        ExibeMensagem(QStringLiteral("Autorizado!"));
        // Success clears both texts and closes the dialog.
        return {{}, {}, CampoAutorizar::Usuario, true};
    }
    // mid(1) drops the first letter of the caption, so "Autorizar cancelamento de venda" becomes
    // "Este usuário não pode autorizar cancelamento de venda.".
    aviso(QStringLiteral("Este usuário não pode a") + titulo().mid(1) + QLatin1Char('.'));
    return limpa();
}

// One message for an unknown user and a wrong password; after a few the dialog gives up.
DesfechoAutorizar ControladorAutorizar::recusaIdentidade(const QString& usuario) {
    ++m_erradas;
    GravaLog(titulo() + QStringLiteral(": usuário ou senha incorretos (\"%1\", tentativa %2)")
                            .arg(usuario)
                            .arg(m_erradas));
    // With kMaximoTentativas at 3, the first two wrong identities only warn. The third warns with
    // registra set and closes the dialog, leaving m_autorizado false.
    if (m_erradas >= kMaximoTentativas) {
        aviso(QStringLiteral("Foram feitas %1 tentativas sem sucesso. A autorização foi "
                             "cancelada.")
                  .arg(m_erradas),
              true);
        DesfechoAutorizar d = limpa();
        d.fechar = true;
        return d;
    }
    aviso(QStringLiteral("Usuário ou senha incorretos."));
    return limpa();
}

bool ControladorAutorizar::permite(bool nivelAlto, bool libDev, bool cancItem,
                                   bool cancVenda) const {
    // The four operations not named here (credit limit, debtor sale, receivable and cheque
    // inclusion) fall to the default, which needs PvLibDev.
    switch (m_op) {
        case TOperacaoAutorizar::opEstoqueNegativo:
            return nivelAlto;
        case TOperacaoAutorizar::opCancelarItemVenda:
            return cancItem;
        case TOperacaoAutorizar::opCancelarVenda:
            return cancVenda;
        default:
            return libDev;
    }
}

bool Autorizar(BancoDados& banco, TOperacaoAutorizar op) {
    ControladorAutorizar controlador(banco, op);
    // The flag is read once mostraAutorizar returns. It stays false unless some call to autoriza
    // reached the authorised branch.
    interacaoBackoffice().mostraAutorizar(controlador);
    return controlador.autorizado();
}

}  // namespace emissor
