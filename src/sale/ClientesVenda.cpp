/*
 * Reads one tabcli row by its Controle into a ClienteVenda, with name and document trimmed; when
 * no row matches, the optional comes back empty.
 */
#include "sale/ClientesVenda.h"

#include <QSqlQuery>

namespace emissor {

std::optional<ClienteVenda> LeClienteVenda(BancoDados& banco, int controle) {
    QSqlQuery q = banco.executa(
        QStringLiteral("select controle, nome, cgc from tabcli where controle=:pControle"),
        {{QStringLiteral(":pControle"), controle}});
    if (!q.next()) return std::nullopt;
    return ClienteVenda{q.value(0).toInt(), q.value(1).toString().trimmed(),
                        q.value(2).toString().trimmed()};
}

}  // namespace emissor
