// The receipt's text: one small writer per block, fixed-width lines.
#include "sale/ComprovanteVenda.h"

#include "frame/Utilitarios.h"

#include <QRegularExpression>

namespace emissor {
namespace {

// Puts a dot before every third digit counted from the right, stopping before the first character,
// so "1234567" becomes "1.234.567" and "123" stays as it is. Callers pass only the digits, never a
// sign.
QString milhares(const QString& inteiros) {
    QString r = inteiros;
    for (qsizetype i = r.size() - 3; i > 0; i -= 3) r.insert(i, QLatin1Char('.'));
    return r;
}

// "1.234,56", exact.
QString numero(Dinheiro d) {
    // The sign is taken off before formatting so that milhares sees only digits, then put back in
    // front. For example, -1234,56 becomes "1234,56", then "1.234" plus ",56", then "-1.234,56".
    const QString t = (d < Dinheiro{} ? -d : d).paraTextoBR();
    const qsizetype v = t.indexOf(QLatin1Char(','));
    return (d < Dinheiro{} ? QStringLiteral("-") : QString()) + milhares(t.left(v)) + t.mid(v);
}

QString moeda(Dinheiro d) { return QStringLiteral("R$ ") + numero(d); }

// Writes the receipt's lines into m_linhas, one block at a time. m_bruto and m_liquido are totals
// that escreveItens adds up and escreveTotais reads, so the items must be written before the
// totals. Each call of escreve adds to this state, so one Escritor serves one receipt.
class Escritor {
public:
    Escritor(const DadosComprovante& d, const OpcoesComprovante& o) : m_d(d), m_o(o) {}
    QStringList escreve();

private:
    // Every line is cut to the receipt width. Nothing wraps, so any overflow is lost.
    void linha(const QString& t = {}) { m_linhas << t.left(m_o.largura); }
    void dupla(const QString& esquerda, const QString& direita) {
        // Pads the gap so that the right text ends at the right edge, with at least one space
        // between. With a width of 72, "Frete" and "10,00" get 62 spaces. When the two texts
        // together are too long, linha cuts off the end of the right one.
        const int espaco = qMax(1, m_o.largura - int(esquerda.size()) - int(direita.size()));
        linha(esquerda + QString(espaco, QLatin1Char(' ')) + direita);
    }
    void regua() { linha(QString(m_o.largura, QLatin1Char('-'))); }
    void escreveCabecalho();
    void escreveCliente();
    void escreveTitulo();
    void escreveItens();
    void escreveTotais();
    void escrevePagamentos(Dinheiro liquido);
    void escreveParcelas(Dinheiro liquido);
    void escreveObservacoes();

    const DadosComprovante& m_d;
    const OpcoesComprovante& m_o;
    QStringList m_linhas;
    Dinheiro m_bruto, m_liquido;
};

// The order of these calls is the order on paper, and it also meets escreveTotais' need for the
// sums made in escreveItens.
QStringList Escritor::escreve() {
    escreveCabecalho();
    escreveCliente();
    escreveTitulo();
    escreveItens();
    escreveTotais();
    escreveObservacoes();
    for (const QString& l : m_d.rodape) linha(l);
    return m_linhas;
}

void Escritor::escreveCabecalho() {
    for (const QString& l : m_d.cabecalho) linha(l);
}

void Escritor::escreveCliente() {
    // With no customer name the whole block is skipped, even when a document or address is filled
    // in.
    if (m_d.cliente.isEmpty()) return;
    linha();
    linha(QStringLiteral("Cliente    : ") + m_d.cliente);
    if (!m_d.documento.isEmpty())
        linha(
            (m_d.pessoaFisica ? QStringLiteral("CPF        : ") : QStringLiteral("CNPJ       : ")) +
            m_d.documento);
    if (!m_d.endereco.isEmpty()) linha(QStringLiteral("Endereço   : ") + m_d.endereco);
    if (!m_d.telefones.isEmpty()) linha(QStringLiteral("Telefones  : ") + m_d.telefones);
}

void Escritor::escreveTitulo() {
    linha();
    // An order number of "0" counts as none. The invoice number is used only then, and when both
    // are missing or "0" the right side of the title line stays blank.
    const bool temPedido = !m_d.pedido.isEmpty() && m_d.pedido != QLatin1String("0");
    const QString numeroDoc = temPedido ? QStringLiteral("Pedido ") + m_d.pedido
                              : (!m_d.nota.isEmpty() && m_d.nota != QLatin1String("0"))
                                  ? QStringLiteral("Nota ") + m_d.nota
                                  : QString();
    dupla(m_d.data + (m_d.hora.isEmpty() ? QString() : QStringLiteral(" - ") + m_d.hora),
          numeroDoc);
    regua();
    dupla(QStringLiteral("Quantidade  Descrição"), QStringLiteral("Valor Unitário   Valor Total"));
    regua();
}

void Escritor::escreveItens() {
    for (const ItemComprovante& i : m_d.itens) {
        // Gross and net are added up whatever impValVend says; the option only picks which of the
        // two is shown on the line.
        m_bruto += i.total;
        m_liquido += i.totVenda;
        const Dinheiro valor = m_o.impValVend ? i.totVenda : i.total;
        // The unit price is the shown line value divided by the quantity, rounded ABNT-style to
        // two decimals. For example, 10,00 over a quantity of 3 gives 3,33.
        const Dinheiro unitario = DecimalExato::divide(DecimalExato::de(valor), i.quantidade, 2,
                                                       RegraArredondamento::ABNT)
                                      .paraDinheiro();
        const QString valores =
            numero(unitario).rightJustified(14) + numero(valor).rightJustified(14);
        // The product name is shown with only its first letter in capitals.
        QString descricao = i.produto.left(1).toUpper() + i.produto.mid(1).toLower();
        const QString esquerda = FormataQuantidade(i.quantidade).rightJustified(10) +
                                 QStringLiteral("  ") + i.unidade.leftJustified(3);
        // The description is cut so that at least one space is left before the values. With a
        // width of 72, a 15-character left part and 28 characters of values, at most 28 characters
        // remain for it.
        descricao = descricao.left(m_o.largura - int(esquerda.size()) - int(valores.size()) - 1);
        linha(esquerda +
              descricao.leftJustified(m_o.largura - int(esquerda.size()) - int(valores.size())) +
              valores);
    }
    regua();
}

void Escritor::escreveTotais() {
    Dinheiro liquido = m_liquido;
    const Dinheiro diferenca = m_bruto - m_liquido;
    // The discount lines appear only when gross and net differ, gross is positive, and the lines
    // do not already show net values.
    if (diferenca != Dinheiro{} && m_bruto > Dinheiro{} && !m_o.impValVend) {
        dupla(QStringLiteral("SubTotal"), numero(m_bruto));
        // The percentage is the absolute difference times 100 over gross, to two decimals. For
        // example, gross 200,00 and net 180,00 give a difference of 20,00, which prints as
        // "Desconto de 10,00 %" with 20,00 on the right.
        const DecimalExato p = DecimalExato::divide(
            DecimalExato::de(diferenca.dezMilesimos() < 0 ? -diferenca : diferenca) *
                DecimalExato::inteiro(100),
            DecimalExato::de(m_bruto), 2, RegraArredondamento::ABNT);
        // A positive difference means net is below gross, so it is a discount; a negative one is a
        // surcharge.
        const QString nome =
            diferenca > Dinheiro{} ? QStringLiteral("Desconto") : QStringLiteral("Acréscimo");
        dupla(nome + QStringLiteral(" de ") +
                  p.paraTexto(2).replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(" %"),
              numero(diferenca < Dinheiro{} ? -diferenca : diferenca));
    }
    if (m_d.frete > Dinheiro{}) {
        dupla(QStringLiteral("Frete"), numero(m_d.frete));
        // Freight goes into the amount due, so the payment total and the instalment section both
        // see net plus freight.
        liquido += m_d.frete;
    }
    escrevePagamentos(liquido);
    if (!m_d.vendedor.isEmpty()) linha(QStringLiteral("Vendedor: ") + m_d.vendedor);
    linha();
    if (m_o.impFatura && !m_d.parcelas.isEmpty()) escreveParcelas(liquido);
}

// Change is either summed into a final "Troco" line (imprimeTroco) or taken off its own payment.
// For example, paying 50,00 with 8,00 change prints 50,00 and then "Troco" 8,00 in the first case,
// or just 42,00 in the second. Either way, "Total pago" adds up what was counted.
void Escritor::escrevePagamentos(Dinheiro liquido) {
    dupla(QStringLiteral("Total a pagar"), moeda(liquido));
    Dinheiro troco, pago;
    for (const PagamentoComprovante& p : m_d.pagamentos) {
        Dinheiro valor = p.valor;
        if (p.troco > Dinheiro{}) {
            if (m_o.imprimeTroco)
                troco += p.troco;
            else
                valor -= p.troco;
        }
        pago += valor;
        if (m_o.impPagMisto) dupla(p.recebimento, moeda(valor));
    }
    // The "Total pago" line is added only when payment lines are shown and there are at least two
    // of them.
    if (m_o.impPagMisto && m_d.pagamentos.size() > 1)
        dupla(QStringLiteral("Total pago"), moeda(pago));
    if (troco > Dinheiro{}) dupla(QStringLiteral("Troco"), moeda(troco));
}

// The promissory declaration is written only for a person (pessoaFisica) when impTxtResp is set,
// and it names the sum of the instalments. When the amount due is larger, the rest is the down
// payment: 300,00 due against instalments of 2 x 100,00 prints "Entrada" 100,00.
void Escritor::escreveParcelas(Dinheiro liquido) {
    Dinheiro soma;
    for (const ParcelaComprovante& p : m_d.parcelas) soma += p.divida;
    const bool declaracao = m_o.impTxtResp && m_d.pessoaFisica;
    if (declaracao) {
        linha(QStringLiteral("Eu, ") + m_d.cliente + QStringLiteral(", portador do CPF nº ") +
              m_d.documento + QLatin1Char(','));
        linha(QStringLiteral("declaro que pagarei a quantia de ") + moeda(soma));
        if (liquido > soma) linha(QStringLiteral("Entrada: ") + moeda(liquido - soma));
    }
    linha(declaracao && liquido > soma ? QStringLiteral("Parcelamento (restante a pagar)")
                                       : QStringLiteral("Parcelamento"));
    regua();
    dupla(QStringLiteral("Parcela   Vencimento   Nº do documento"), QStringLiteral("Valor"));
    regua();
    for (const ParcelaComprovante& p : m_d.parcelas)
        dupla(p.parcela.leftJustified(10) + p.vencimento.toString(QStringLiteral("dd/MM/yyyy")) +
                  QStringLiteral("   ") + p.numdoc,
              moeda(p.divida));
    if (declaracao) {
        linha();
        linha();
        // The signature line is twice as long as the customer's name and centred, with the margin
        // never going below zero. The name is then centred under it.
        const QString assinatura = RepeteTexto(QStringLiteral("_"), int(m_d.cliente.size()) * 2);
        const int margem = qMax(0, (m_o.largura - int(assinatura.size())) / 2);
        linha(QString(margem, QLatin1Char(' ')) + assinatura);
        linha(QString(qMax(0, (m_o.largura - int(m_d.cliente.size())) / 2), QLatin1Char(' ')) +
              m_d.cliente);
    }
    linha();
}

void Escritor::escreveObservacoes() {
    if (!m_o.impMemo || m_d.obs.isEmpty()) return;
    // Any line-break style in the observations is split into separate receipt lines.
    for (const QString& l : m_d.obs.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
        linha(l);
    linha();
}

}  // namespace

// Formats the absolute value to three decimals and drops trailing zeros to count the decimals that
// matter: none gives 0 places, one or two give 2, and three give 3. It then formats again with
// that count. For example, 1,5 becomes "1.500", which leaves fraction "5" and 2 places, so "1.50"
// turns into "1,50". The sign is added back from sinal.
QString FormataQuantidade(const DecimalExato& q) {
    // Significant decimals of the fraction, at most three.
    QString t = q.abs().paraTexto(3);
    const qsizetype ponto = t.indexOf(QLatin1Char('.'));
    QString fracao = t.mid(ponto + 1);
    while (fracao.endsWith(QLatin1Char('0'))) fracao.chop(1);
    const int casas = fracao.isEmpty() ? 0 : (fracao.size() <= 2 ? 2 : 3);
    t = q.abs().paraTexto(casas);
    // Thousands dots go on the integer part only. When there are no decimals the text has no
    // point, so all of it is taken.
    const QString inteiros = milhares(casas ? t.left(t.indexOf(QLatin1Char('.'))) : t);
    return (q.sinal() < 0 ? QStringLiteral("-") : QString()) + inteiros +
           (casas ? QLatin1Char(',') + t.mid(t.indexOf(QLatin1Char('.')) + 1) : QString());
}

// A new Escritor is made on each call because it gathers lines and sums as it writes.
QStringList TextoComprovanteVenda(const DadosComprovante& d, const OpcoesComprovante& o) {
    return Escritor(d, o).escreve();
}

}  // namespace emissor
