#include "fiscal/DadosCFe.h"

#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"

#include <QSqlQuery>

namespace emissor {
namespace {

// Quantities and rates come as text (numeric columns) or as a double (SQLite real); both
// are read from their shortest decimal text, never through binary arithmetic. One that cannot
// be held is logged with its product and reads as 0.
DecimalExato leDecimal(const QVariant& v, const char* campo, const QVariant& produto) {
    if (v.isNull()) return {};
    Resultado<DecimalExato> d = DecimalExato::leTexto(v.toString());
    if (d) return d.valor();
    GravaLog(QStringLiteral("TabEst3b: %1 do produto %2 lido como 0: %3")
                 .arg(QLatin1String(campo), produto.toString(), d.erro()));
    return {};
}

// The texts the CF-e carries are read as stored bytes (Dialeto::bytesDoTexto).
QString sqlEst3b(const Dialeto& d) {
    return QStringLiteral(
               "select tabest3b.quantidade, tabest3b.total, tabest3b.totvenda, "
               "tabest3b.lkproduto,\r\n"
               "%1, %2, %3, tabest1.cst, tabest1.icms, tabest1.codipi, tabest1.cEan,\r\n"
               "tabest1.cEanTrib, tabest1.BaseCalculo, tabest1.cest, tabest1.origem, "
               "tabest1.controle\r\n"
               "from tabest3b left join tabest1 on (tabest3b.lkproduto=tabest1.controle)\r\n"
               "where (tabest3b.lkest3a=:pPedido)\r\n"
               "order by tabest3b.Controle")
        .arg(d.bytesDoTexto(QStringLiteral("tabest1.codigo")),
             d.bytesDoTexto(QStringLiteral("tabest1.produto")),
             d.bytesDoTexto(QStringLiteral("tabest1.unidade")));
}

ItemPedido leItem(const QSqlQuery& q, const Dialeto& d) {
    ItemPedido i;
    i.quantidade = leDecimal(q.value(0), "quantidade", q.value(4));
    i.total = d.leDinheiro(q.value(1));
    i.totvenda = d.leDinheiro(q.value(2));
    i.lkproduto = q.value(3).toLongLong();
    i.codigo = TextoGravado(q.value(4));
    i.produto = TextoGravado(q.value(5));
    i.unidade = TextoGravado(q.value(6));
    i.cst = q.value(7).toString();
    i.icms = leDecimal(q.value(8), "icms", q.value(4));
    i.codipi = q.value(9).toString();
    i.cEan = q.value(10).toString();
    i.cEanTrib = q.value(11).toString();
    i.baseCalculo = leDecimal(q.value(12), "BaseCalculo", q.value(4));
    i.cest = q.value(13).toString();
    i.origem = q.value(14).toString();
    // An item whose product is gone is kept, so that the emission refuses it by name.
    i.cadastrado = !q.value(15).isNull();
    return i;
}

}  // namespace

int VersaoLayout(const QString& versaoDadosEnt) {
    const auto v = DecimalExato::deTexto(versaoDadosEnt);
    if (!v || v->sinal() <= 0) return 7;
    const DecimalExato centesimos = *v * DecimalExato::inteiro(100);
    if (centesimos.casas() != 0) return 7;
    return static_cast<int>(centesimos.unidades());
}

bool AbreEst3b(BancoDados& banco, const QString& pedido, EstadoEmissao& estado) {
    estado.itens.clear();
    try {
        bool numero = false;
        const qint64 controle = pedido.trimmed().toLongLong(&numero);
        if (!numero)
            throw ErroBanco(QStringLiteral("número de pedido inválido (") + pedido +
                            QLatin1Char(')'));
        QSqlQuery q =
            banco.executa(sqlEst3b(banco.dialeto()), {{QStringLiteral("pPedido"), controle}});
        while (q.next()) estado.itens.append(leItem(q, banco.dialeto()));
        estado.pedido = controle;
        return true;
    } catch (const ErroBanco& e) {
        estado.itens.clear();
        GravaLog(QStringLiteral("Erro ao abrir TabEst3b: ") + e.texto() +
                 QStringLiteral("\rSQL: ") + sqlEst3b(banco.dialeto()));
        ExibeMensagem(
            QStringLiteral("Erro ao acessar o banco de dados, tabela TabEst3b: ") + e.texto(),
            QStringLiteral("ERRO"));
        return false;
    }
}

}  // namespace emissor
