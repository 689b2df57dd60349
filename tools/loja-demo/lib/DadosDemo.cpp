/*
 * Holds the demo users and the entry point that fills an empty store. PopulaLojaDemo checks the
 * product count and enlarges SQLite's cache. It then runs the settings, registers, products,
 * customers and orders inserts, in that order, inside a single transaction, and afterwards
 * restores the previous cache size.
 */
#include "DadosDemo.h"

#include "DadosDemoInterno.h"

namespace emissor::demo {

const QList<UsuarioDemo>& UsuariosDemo() {
    // The order of this list matters: DadosDemoCadastros indexes its discount limits and
    // salesperson links by position.
    static const QList<UsuarioDemo> u = {
        {QStringLiteral("caixa"), QStringLiteral("123456"), 1, false},
        {QStringLiteral("gerente"), QStringLiteral("654321"), 2, false},
        {QStringLiteral("admin"), QStringLiteral("999999"), 3, false},
        {QStringLiteral("antigo"), QStringLiteral("111111"), 1, true},
    };
    return u;
}

void PopulaLojaDemo(BancoDados& banco, const OpcoesDemo& opcoes) {
    // Scale-label product codes have six digits (see the products).
    if (opcoes.produtos > 800000)
        throw ErroBanco(QStringLiteral("A loja de demonstração tem no máximo 800000 produtos"));
    // A large catalogue stays in SQLite's page cache instead of spilling to disk mid-transaction.
    QVariant cacheAnterior;
    if (banco.motor() == Motor::Sqlite) {
        QSqlQuery q = banco.executa(QStringLiteral("pragma cache_size"));
        if (q.next()) cacheAnterior = q.value(0);
        // A negative cache_size is counted in KiB, so this is 262144 KiB, or 256 MiB.
        banco.executa(QStringLiteral("pragma cache_size=-262144"));
    }
    Transacao t(banco);
    interno::insereConfiguracao(banco);
    interno::insereCadastros(banco);
    interno::insereProdutos(banco, opcoes.produtos);
    interno::insereClientes(banco);
    interno::inserePedidos(banco);
    t.confirma();
    // The old value is restored only after the commit, and only if it was read.
    if (cacheAnterior.isValid())
        banco.executa(QStringLiteral("pragma cache_size=%1").arg(cacheAnterior.toLongLong()));
}

}  // namespace emissor::demo
