// Reading a stored sale for its receipt.
#include "config/AcessoConfiguracoes.h"
#include "frame/ConsultasLoja.h"
#include "frame/Utilitarios.h"
#include "sale/ComprovanteVenda.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace emissor {
namespace {

// Reads a column by name and trims it, so that padded fields compare as empty when they hold only
// blanks.
QString texto(const QSqlQuery& q, const char* campo) {
    return q.value(QLatin1String(campo)).toString().trimmed();
}

// Joins the street with its number and complement using ", ", then adds the non-empty district,
// city and state, and the CEP only when it has digits. Everything is joined with " - ", for
// example "Rua A, 10 - Centro - SP - CEP 01000-000".
QString juntaEndereco(const QSqlQuery& q) {
    QString rua = texto(q, "endereco");
    if (!texto(q, "endnumero").isEmpty()) rua += QStringLiteral(", ") + texto(q, "endnumero");
    if (!texto(q, "endcomplemento").isEmpty())
        rua += QStringLiteral(", ") + texto(q, "endcomplemento");
    QStringList partes{rua};
    for (const char* c : {"bairro", "cidade", "estado"})
        if (!texto(q, c).isEmpty()) partes << texto(q, c);
    if (!SomenteNumeros(texto(q, "cep")).isEmpty())
        partes << QStringLiteral("CEP ") + texto(q, "cep");
    // An empty street would otherwise leave a leading " - ".
    partes.removeAll(QString());
    return partes.join(QStringLiteral(" - "));
}

void leCliente(const QSqlQuery& q, DadosComprovante& d) {
    d.cliente = texto(q, "nome");
    d.documento = texto(q, "cgc");
    // A document with 11 digits is taken as a CPF, meaning a person. Only then is the identity
    // number read; otherwise the state registration is.
    d.pessoaFisica = SomenteNumeros(d.documento).size() == 11;
    d.identidade = d.pessoaFisica ? texto(q, "identidade") : texto(q, "insc");
    d.endereco = juntaEndereco(q);
    d.telefones = texto(q, "telefone");
    // The mobile number is appended only after a landline, so a mobile on its own is not printed.
    if (!d.telefones.isEmpty() && !texto(q, "celular").isEmpty())
        d.telefones += QStringLiteral(" / ") + texto(q, "celular");
}

// Left outer joins keep a sale whose customer, seller or payment method is missing. It answers
// false only when no tabest3a row matches. The values read by position (2, 3, 5 and 6) depend on
// the order of the select list.
bool leCabecalho(BancoDados& b, qint64 pedido, DadosComprovante& d) {
    const Dialeto& dia = b.dialeto();
    QSqlQuery q = b.executa(
        QStringLiteral("select a.pedido, a.nota, a.Data, a.Hora, a.obs, a.ValorFrete, a.LkCliente, "
                       "c.nome, c.cgc, c.identidade, c.insc, c.endereco, c.endnumero, "
                       "c.endcomplemento, c.bairro, c.cidade, c.estado, c.cep, c.telefone, "
                       "c.celular, v.nome as Vendedor, r.recebimento from tabest3a a left outer "
                       "join tabcli c on a.lkcliente=c.controle left outer join tabvend v on "
                       "a.lkvendedor=v.controle left outer join tabest7 r on "
                       "a.lkreceb=r.controle where a.Controle=:pPedido"),
        {{QStringLiteral("pPedido"), pedido}});
    if (!q.next()) return false;
    d.pedido = texto(q, "pedido");
    d.nota = texto(q, "nota");
    d.data = dia.leDataHora(q.value(2)).date().toString(QStringLiteral("dd/MM/yyyy"));
    // The time of day of Hora, whatever date the column also holds.
    const QDateTime hora = dia.leDataHora(q.value(3));
    if (hora.isValid()) d.hora = hora.time().toString(QStringLiteral("hh:mm"));
    d.obs = texto(q, "obs");
    d.frete = dia.leDinheiro(q.value(5));
    // Customer fields are read only when the sale has a customer, so the receipt's customer block
    // stays empty otherwise.
    if (q.value(6).toInt() > 0) leCliente(q, d);
    d.vendedor = texto(q, "Vendedor");
    d.recebimento = texto(q, "recebimento");
    return true;
}

void leItens(BancoDados& b, qint64 pedido, DadosComprovante& d) {
    QSqlQuery q = b.executa(
        QStringLiteral("select i.quantidade, p.unidade, p.codigo, p.produto, i.total, i.totvenda "
                       "from tabest3b i join tabest1 p on i.lkproduto=p.controle where "
                       "i.lkest3a=:pPedido order by i.Controle"),
        {{QStringLiteral("pPedido"), pedido}});
    // Items come in Controle order. An unreadable quantity becomes a zero DecimalExato, and the
    // unit is cut to two characters.
    while (q.next())
        d.itens.append({DecimalExato::deTexto(q.value(0).toString()).value_or(DecimalExato{}),
                        q.value(1).toString().trimmed().left(2), q.value(2).toString().trimmed(),
                        q.value(3).toString().trimmed(), b.dialeto().leDinheiro(q.value(4)),
                        b.dialeto().leDinheiro(q.value(5))});
}

void lePagamentosEParcelas(BancoDados& b, qint64 pedido, DadosComprovante& d) {
    const Dialeto& dia = b.dialeto();
    const QVariantMap p{{QStringLiteral("pPedido"), pedido}};
    QSqlQuery q = b.executa(
        QStringLiteral("select r.recebimento, p.Valor, p.pgTroco from TabEst3r p left outer join "
                       "TabEst7 r on p.LkEst7=r.Controle where p.lkest3a=:pPedido order by "
                       "p.Controle"),
        p);
    // Payments come in Controle order, and instalments by due date and then Controle. One
    // parameter map serves both queries.
    while (q.next())
        d.pagamentos.append({q.value(0).toString().trimmed(), dia.leDinheiro(q.value(1)),
                             dia.leDinheiro(q.value(2))});
    QSqlQuery c = b.executa(QStringLiteral("select parcela, vencimento, numdoc, divida from tabcr1 "
                                           "where lkest3a=:pPedido order by vencimento, Controle"),
                            p);
    // The columns are read by index in the order the struct needs (parcela, numdoc, vencimento,
    // divida), not the select's order.
    while (c.next())
        d.parcelas.append({c.value(0).toString().trimmed(), c.value(2).toString().trimmed(),
                           dia.leDataHora(c.value(1)).date(), dia.leDinheiro(c.value(3))});
}

// Trailing blank lines are dropped, so an empty text gives an empty list. LeComprovanteVenda
// relies on this to fall back to the trade name.
QStringList linhasDe(const QString& texto) {
    QStringList l = texto.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    while (!l.isEmpty() && l.last().trimmed().isEmpty()) l.removeLast();
    return l;
}

}  // namespace

// Only the header row is required. Items, payments, instalments and stored texts may all be empty.
Resultado<DadosComprovante> LeComprovanteVenda(BancoDados& banco, qint64 pedido,
                                               const QString& nomeFantasia) {
    DadosComprovante d;
    if (!leCabecalho(banco, pedido, d))
        return Falha{QStringLiteral("O pedido %1 não foi localizado.").arg(pedido)};
    leItens(banco, pedido, d);
    lePagamentosEParcelas(banco, pedido, d);
    d.cabecalho = linhasDe(LeTextoArquivo(banco, QStringLiteral("CprVenda")));
    // When the stored CprVenda text is empty, the trade name is the single header line.
    if (d.cabecalho.isEmpty()) d.cabecalho = QStringList{nomeFantasia};
    d.rodape = linhasDe(LeTextoArquivo(banco, QStringLiteral("ObsVenda")));
    return d;
}

// Each option is overwritten with the stored setting, so the struct's defaults do not survive
// here. Copies default to 1 when none is stored.
OpcoesComprovante LeOpcoesComprovante() {
    using C = ChaveConfig;
    OpcoesComprovante o;
    o.impValVend = leBooleano(C::Kova_Comprovante_ImpValVend);
    o.impPagMisto = leBooleano(C::Kova_Comprovante_ImpPagMisto);
    o.imprimeTroco = leBooleano(C::Kova_Comprovante_ImprimeTroco);
    o.impFatura = leBooleano(C::Kova_Comprovante_ImpFatura);
    o.impTxtResp = leBooleano(C::Kova_Comprovante_ImpTxtResp);
    o.impMemo = leBooleano(C::Kova_Comprovante_ImpMemo);
    o.copias = leInteiro(C::Kova_Comprovante_Copias, 1);
    // Only asked about when there is more than one copy.
    o.pedeConfirmacaoEntreVias =
        o.copias > 1 && leBooleano(C::Veldar_Comprovante_PedeConfirmacaoEntreVias);
    o.imprimeLogo = leBooleano(C::Kova_Comprovante_chkImpLogo);
    o.ajustaLogotipo = leBooleano(C::Kova_Impressao_AjustaLogotipo);
    o.selecionaImpressora = leBooleano(C::Pref_Extrato_SelecionaImpressora);
    return o;
}

}  // namespace emissor
