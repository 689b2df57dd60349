/*
 * Logs users in against tabuser. Both FazerLogin overloads fill a PedidoLogin with the query
 * condition, its parameters and how to log the request, then hand it to executaLogin. executaLogin
 * clears the session user, runs the query and refuses an inactive or absent user. On success it
 * stores the user and the typed password in sessao() and calls registraSucesso. TentativasLogin
 * wraps the name-and-password login with the process-wide counter g_tentativas; a database error
 * sets execucao().terminar, which tenta turns into Desistir without counting an attempt.
 */
#include "frame/Login.h"

#include "frame/BancoDados.h"
#include "frame/ContextoAplicacao.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"
#include "frame/TKOVAINI.h"

#include <QSqlQuery>
#include <atomic>

namespace emissor {
namespace {

const QString kSecaoLogin = QStringLiteral("Login");
const QString kChaveUsuario = QStringLiteral("Usuario");
const QString kTituloLogin = QStringLiteral("Login");

// leUsuario reads these columns by position 0 to 8, so their order must not change; position 3
// (Inativo) is read in executaLogin instead.
const QString kConsultaUsuario = QStringLiteral(
    "select TabUser.Controle, TabUser.Nome, TabUser.Nivel, TabUser.Inativo, TabUser.PVAltPreco, "
    "TabUser.DescMax, TabUser.LkVend, TabUser.PVCancItem, TabUser.PVCancVenda from tabuser");

// Survives dialog reopenings; only reinicia sets it back to zero.
std::atomic<int> g_tentativas{0};

// What one login asks of tabuser and how the answer is used.
struct PedidoLogin {
    QString nomeNoLog;  // the name typed, or the Controle of the automatic login
    // Appended directly to kConsultaUsuario, so it must begin with a space; parametros binds its
    // placeholders.
    QString condicao;
    QVariantMap parametros;
    // When true, registraSucesso writes no preferences entry and shows no box.
    bool automatico = false;
    QString usuarioDigitado;
    QString senhaDigitada;
};

// NULL and 0 are false; any other integer, such as -1, is true.
bool verdadeiro(const QVariant& v) { return !v.isNull() && v.toInt() != 0; }

// kovaini() throws ErroBanco while no store is installed, which is the case this catch covers; a
// failed read inside ReadFloat already yields the default 0.
double descontoDaLoja() {
    try {
        return kovaini().ReadFloat(QStringLiteral("PV"), QStringLiteral("PercDesconto"), 0);
    } catch (const ErroBanco&) {
        return 0;  // no settings store open: the default
    }
}

UsuarioLogado leUsuario(const QSqlQuery& q) {
    UsuarioLogado u;
    u.controle = q.value(0).toInt();
    u.nome = q.value(1).toString();
    u.nivel = q.value(2).toInt();
    u.PVAltPreco = verdadeiro(q.value(4));
    u.DescMax = q.value(5).toDouble();
    u.LkVend = q.value(6).toInt();
    u.PVCancItem = verdadeiro(q.value(7));
    u.PVCancVenda = verdadeiro(q.value(8));
    // A DescMax of 0 falls back to the store's percentage: PV/PercDesconto "5,5" gives 5.5.
    if (u.DescMax == 0.0) u.DescMax = descontoDaLoja();
    return u;
}

void recusa(const QString& registro, const QString& caixa) {
    GravaLog(registro);
    ExibeMensagem(caixa, kTituloLogin);
}

void registraSucesso(const PedidoLogin& pedido) {
    if (!pedido.automatico) {
        if (ambiente().iniPreferencias)
            ambiente().iniPreferencias->WriteString(kSecaoLogin, kChaveUsuario,
                                                    pedido.usuarioDigitado);
        ExibeMensagem(QStringLiteral("Usuário: ") + sessao().usuario.nome + QStringLiteral("\n\r") +
                          QStringLiteral("Nível de acesso: ") +
                          QString::number(sessao().usuario.nivel),
                      kTituloLogin);
    }
    GravaLog(QStringLiteral("Login OK, nível ") + QString::number(sessao().usuario.nivel));
}

bool executaLogin(const PedidoLogin& pedido) {
    // Cleared first, so a failed attempt leaves neither the previous user nor the previous
    // password in the session.
    sessao().usuario = UsuarioLogado{};
    sessao().senhaDigitada.clear();
    GravaLog(QStringLiteral("Usuário \"") + pedido.nomeNoLog +
             QStringLiteral("\" está solicitando acesso ao sistema."));

    std::optional<UsuarioLogado> achado;
    bool inativo = false;
    try {
        QSqlQuery q = banco().executa(kConsultaUsuario + pedido.condicao, pedido.parametros);
        // Only the first returned row is used, even if several users match.
        if (q.next()) {
            inativo = verdadeiro(q.value(3));
            // Inactivity is checked before the row is read, so an inactive user never reaches the
            // session.
            if (!inativo) achado = leUsuario(q);
        }
    } catch (const ErroBanco& e) {
        GravaLog(QStringLiteral("Ocorreu um erro do tipo ErroBanco na procedure FazerLogin: ") +
                 e.texto());
        ExibeMensagem(QStringLiteral("Erro ao consultar a tabela de usuários, mensagem de erro: ") +
                      e.texto());
        // tenta sees this flag and answers Desistir without counting the attempt.
        execucao().terminar = true;
        return false;
    }
    if (inativo) {
        recusa(QStringLiteral("Usuário está inativo."),
               QStringLiteral("Este usuário está inativo, portanto não pode acessar este módulo."));
        return false;
    }
    // The box does not say whether the name or the password was wrong.
    if (!achado) {
        recusa(QStringLiteral("Usuário ou senha incorretos."),
               QStringLiteral("Usuário ou senha incorretos."));
        return false;
    }
    sessao().usuario = *achado;
    sessao().senhaDigitada = pedido.senhaDigitada;
    registraSucesso(pedido);
    return true;
}

}  // namespace

bool FazerLogin(const QString& usuario, const QString& senha) {
    PedidoLogin p;
    p.nomeNoLog = usuario;
    // Both sides upper-cased: the back-office software compares names and passwords this way.
    p.condicao = QStringLiteral(
        " where ( upper(tabuser.nome)=:pUsuario ) and ( upper(tabuser.senha)=:pSenha )");
    // Upper-cased here and by the database's upper(): "maria" with "ab12cd" is matched as "MARIA"
    // and "AB12CD".
    p.parametros = {{QStringLiteral("pUsuario"), usuario.toUpper()},
                    {QStringLiteral("pSenha"), senha.toUpper()}};
    p.usuarioDigitado = usuario;
    p.senhaDigitada = senha;
    return executaLogin(p);
}

bool FazerLogin(int usuarioAutoLogin) {
    PedidoLogin p;
    p.nomeNoLog = QString::number(usuarioAutoLogin);
    p.condicao = QStringLiteral(" where ( tabuser.controle=:pControle )");
    p.parametros = {{QStringLiteral("pControle"), usuarioAutoLogin}};
    p.automatico = true;
    return executaLogin(p);
}

bool PodeConfirmarLogin(const QString& usuario, const QString& senha) {
    // The password must be exactly 6 characters and the name non-empty and not the literal
    // "Usuário". For example, "ana" with "12345" gives false.
    return senha.size() == 6 && !usuario.isEmpty() && usuario != QStringLiteral("Usuário");
}

QString UltimoUsuarioLogin() {
    return ambiente().iniPreferencias
               ? ambiente().iniPreferencias->ReadString(kSecaoLogin, kChaveUsuario, {})
               : QString();
}

DesfechoTentativa TentativasLogin::tenta(const QString& usuario, const QString& senha) {
    if (FazerLogin(usuario, senha)) return DesfechoTentativa::Entrou;
    if (execucao().terminar) return DesfechoTentativa::Desistir;
    // Pre-increment, so failures 1 to 5 answer TentarDeNovo and the sixth (6 > kMaximo 5) shows
    // the box and answers Desistir.
    const int vezes = ++g_tentativas;
    if (vezes > kMaximo) {
        // The operator learns why the program ends.
        const QString t = QStringLiteral(
                              "Foram feitas %1 tentativas de acesso sem sucesso. "
                              "Por segurança, o programa será encerrado.")
                              .arg(vezes);
        GravaLog(t);
        ExibeMensagem(t, QStringLiteral("Acesso negado"));
        return DesfechoTentativa::Desistir;
    }
    GravaLog(QStringLiteral("Tentativa de login ") + QString::number(vezes));
    return DesfechoTentativa::TentarDeNovo;
}

int TentativasLogin::quantidade() { return g_tentativas; }

void TentativasLogin::reinicia() { g_tentativas = 0; }

void CancelaLogin() {
    ExibeMensagem(QStringLiteral("Acesso ao sistema cancelado."));
    // Only the level is reset; the rest of sessao().usuario is left as it is.
    sessao().usuario.nivel = 0;
}

}  // namespace emissor
