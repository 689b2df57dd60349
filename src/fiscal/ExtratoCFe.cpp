// The sale extract's blocks, top to bottom, drawn in tenths of a millimetre.
#include "fiscal/ExtratoCFe.h"

#include "fiscal/CodigoBarrasExtrato.h"
#include "fiscal/MeioPagamento.h"
#include "fiscal/PincelExtrato.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace emissor {

using namespace extrato;

// The memory is held through a shared_ptr, so copies of one extract share the symbols and wrapped
// lines it has already worked out, and a measuring pass on one copy serves the drawing pass on
// another.
ExtratoCFe::ExtratoCFe(DadosExtrato dados, FormaExtrato forma, PapelExtrato papel)
    : m_dados(std::move(dados)),
      m_forma(forma),
      m_papel(papel),
      m_memoria(std::make_shared<MemoriaExtrato>()) {}

// A cancellation that does not say its environment is in its sale's.
ExtratoCFe::ExtratoCFe(DadosExtrato venda, DadosExtrato cancelamento, PapelExtrato papel)
    : m_dados(std::move(venda)),
      m_cancelamento(std::move(cancelamento)),
      m_forma(FormaExtrato::Completo),
      m_papel(papel),
      m_memoria(std::make_shared<MemoriaExtrato>()) {
    if (m_cancelamento.tpAmb.isEmpty()) m_cancelamento.tpAmb = m_dados.tpAmb;
}

// This is the measuring pass. A Pincel with no painter and no device runs the same sequence as the
// drawing and only advances p.y, in tenths of a millimetre. For example, p.y at 1500 gives 150 mm,
// and with the default 4 mm bottom margin the height is 154 mm.
double ExtratoCFe::alturaMm(int dpi) const {
    Pincel p(nullptr, nullptr, m_papel, 0, dpi, *m_memoria);
    desenhaTudo(p);
    return p.y / 10 + m_papel.fundoMm;
}

// Every symbol is encoded before the painter begins, so a failure returns without touching the
// device. The errors are concatenated: an empty string means all symbols encoded. A cancellation
// checks both documents' symbols.
Resultado<void> ExtratoCFe::desenha(QPagedPaintDevice& dispositivo, int dpi) const {
    MemoriaExtrato& m = *m_memoria;
    QString falhaSimbolo = m.qrCode(ConteudoQRCode(m_dados)).erro + m.code128(m_dados.chave).erro;
    if (cancelamento())
        falhaSimbolo +=
            m.qrCode(ConteudoQRCode(m_cancelamento)).erro + m.code128(m_cancelamento.chave).erro;
    if (!falhaSimbolo.isEmpty()) return Falha{falhaSimbolo};
    QPainter painter;
    if (!painter.begin(&dispositivo))
        return Falha{QStringLiteral("Não foi possível iniciar o desenho do extrato.")};
    // An inch is 254 tenths of a millimetre. At 203 dpi this gives 203 / 254 ≈ 0.8 device pixels
    // per tenth.
    const double escala = dispositivo.logicalDpiX() / 254.0;  // tenths of mm to device pixels
    painter.scale(escala, escala);
    // The page height, converted to the Pincel's unit. A 150 mm page gives 1500.
    const double alturaPagina =
        dispositivo.pageLayout().fullRect(QPageLayout::Millimeter).height() * 10;
    Pincel p(&painter, &dispositivo, m_papel, alturaPagina, dpi, *m_memoria);
    // Nothing reaches the margins a printer cannot print, not even a glyph's overhang.
    painter.setClipRect(QRectF(p.esquerda(), 0, p.largura(), alturaPagina));
    desenhaTudo(p);
    painter.end();
    return {};
}

// The measuring pass and the drawing pass both come through here. Because they share one sequence,
// the height from alturaMm matches what desenha draws.
void ExtratoCFe::desenhaTudo(Pincel& p) const {
    if (cancelamento())
        desenhaCancelamento(p);
    else
        desenhaVenda(p);
}

// The blocks are drawn top to bottom. The form chooses only between the full item list and the
// one-line summary. Totals always follow.
void ExtratoCFe::desenhaVenda(Pincel& p) const {
    DesenhaCabecalho(p, m_dados);
    DesenhaTitulo(p, m_dados);
    desenhaConsumidor(p);
    if (m_forma == FormaExtrato::Completo)
        desenhaItens(p);
    else
        desenhaResumo(p);
    desenhaTotais(p);
    desenhaPagamentos(p);
    desenhaObsFisco(p);
    desenhaEntrega(p);
    desenhaObservacoes(p);
    DesenhaIdentificacaoSAT(p, m_dados);
    DesenhaLinhaAplicativo(p);
}

void ExtratoCFe::desenhaConsumidor(Pincel& p) const {
    p.texto(LinhaConsumidor(m_dados));
    p.linha();
}

void ExtratoCFe::desenhaItens(Pincel& p) const {
    // A header row in small bold, matching the layout of desenhaItem's two lines.
    p.texto(QStringLiteral("# | COD | DESC | QTD | UN | VL UN R$ | (VL TR R$)* | VL ITEM R$"),
            kFontePequena, true);
    for (const ItemExtrato& it : m_dados.itens) desenhaItem(p, it);
    p.linha();
}

// The approximate tax sits in the column "(VL TR R$)*", between the unit price and the value.
void ExtratoCFe::desenhaItem(Pincel& p, const ItemExtrato& it) const {
    // The item number is left-padded with zeros to three digits: "7" becomes "007". A number that
    // is already three digits or longer stays as it is.
    p.texto(QStringLiteral("%1 %2 %3")
                .arg(it.nItem.rightJustified(3, QLatin1Char('0')), it.cProd, it.xProd));
    QString qtd = QStringLiteral("%1 %2 x %3").arg(moeda(it.qCom), it.uCom, moeda(it.vUnCom));
    // The tax estimate is appended in parentheses only when the XML carried vItem12741, filling
    // the "(VL TR R$)*" column.
    if (!it.vItem12741.isEmpty()) qtd += QStringLiteral(" (%1)").arg(moeda(it.vItem12741));
    p.par(QStringLiteral("   ") + qtd, moeda(it.vProd));
    // Each adjustment line appears only when naoZero accepts its value. A sign is prefixed to show
    // whether it lowers or raises the item.
    if (naoZero(it.vDesc))
        p.par(QStringLiteral("   desconto sobre item"), QStringLiteral("-") + moeda(it.vDesc));
    if (naoZero(it.vOutro))
        p.par(QStringLiteral("   acréscimo sobre item"), QStringLiteral("+") + moeda(it.vOutro));
    if (naoZero(it.vRatDesc))
        p.par(QStringLiteral("   rateio de desconto sobre subtotal"),
              QStringLiteral("-") + moeda(it.vRatDesc));
    if (naoZero(it.vRatAcr))
        p.par(QStringLiteral("   rateio de acréscimo sobre subtotal"),
              QStringLiteral("+") + moeda(it.vRatAcr));
}

void ExtratoCFe::desenhaResumo(Pincel& p) const {
    p.texto(QStringLiteral(
                "EXTRATO RESUMIDO: %1 ITEM(NS) - os itens constam do CF-e consultado pelo QR Code")
                .arg(m_dados.itens.size()));
    p.linha();
}

void ExtratoCFe::desenhaTotais(Pincel& p) const {
    const DadosExtrato& d = m_dados;
    // The gross total is shown only in the complete form, where the items it sums are listed.
    // "TOTAL R$" is always drawn.
    if (m_forma == FormaExtrato::Completo)
        p.par(QStringLiteral("Total bruto de itens"), moeda(d.vProdTotal));
    if (naoZero(d.vDescTotal))
        p.par(QStringLiteral("Total de descontos sobre item"),
              QStringLiteral("-") + moeda(d.vDescTotal));
    if (naoZero(d.vOutroTotal))
        p.par(QStringLiteral("Total de acréscimos sobre item"),
              QStringLiteral("+") + moeda(d.vOutroTotal));
    if (naoZero(d.vDescSubtot))
        p.par(QStringLiteral("Desconto sobre subtotal"),
              QStringLiteral("-") + moeda(d.vDescSubtot));
    if (naoZero(d.vAcresSubtot))
        p.par(QStringLiteral("Acréscimo sobre subtotal"),
              QStringLiteral("+") + moeda(d.vAcresSubtot));
    p.par(QStringLiteral("TOTAL R$"), moeda(d.vCFe), true, kFonteTitulo);
}

void ExtratoCFe::desenhaPagamentos(Pincel& p) const {
    for (const PagamentoExtrato& mp : m_dados.pagamentos) {
        QString nome = DescricaoMeioPagamento(mp.cMP);
        // A code with no description is still shown. For example, "99" becomes "Meio de pagamento
        // 99".
        if (nome.isEmpty()) nome = QStringLiteral("Meio de pagamento ") + mp.cMP;
        p.par(nome, moeda(mp.vMP));
    }
    // A missing vTroco is shown as zero change, not left blank.
    p.par(QStringLiteral("Troco R$"),
          moeda(m_dados.vTroco.isEmpty() ? QStringLiteral("0.00") : m_dados.vTroco));
    p.linha();
}

void ExtratoCFe::desenhaObsFisco(Pincel& p) const {
    // With no fisco observations, the whole block, including its separator line, is left out.
    if (m_dados.obsFisco.isEmpty()) return;
    p.texto(QStringLiteral("OBSERVAÇÕES DO FISCO"), kFonte, true);
    for (const QString& obs : m_dados.obsFisco) p.texto(obs);
    p.linha();
}

void ExtratoCFe::desenhaEntrega(Pincel& p) const {
    const DadosExtrato& d = m_dados;
    // The block appears only when there is a delivery street. For example, street "Rua A", number
    // "10", district "Centro" and UF "SP" give "Rua A, 10 - Centro - SP", with empty parts
    // skipped.
    if (d.entregaXLgr.isEmpty()) return;
    p.texto(QStringLiteral("DADOS PARA ENTREGA"), kFonte, true);
    QStringList partes{d.entregaXLgr +
                       (d.entregaNro.isEmpty() ? QString() : QStringLiteral(", ") + d.entregaNro)};
    for (const QString& parte : {d.entregaXCpl, d.entregaXBairro, d.entregaXMun, d.entregaUF})
        if (!parte.isEmpty()) partes << parte;
    p.texto(partes.join(QStringLiteral(" - ")));
    p.linha();
}

void ExtratoCFe::desenhaObservacoes(Pincel& p) const {
    const DadosExtrato& d = m_dados;
    // The heading is always drawn, even when no text follows it.
    p.texto(QStringLiteral("OBSERVAÇÕES DO CONTRIBUINTE"), kFonte, true);
    if (!d.infCpl.isEmpty()) p.texto(d.infCpl);
    if (!d.vCFeLei12741.isEmpty())
        p.texto(
            QStringLiteral(
                "Valor aproximado dos tributos deste cupom R$ %1 (conforme Lei Fed. 12.741/2012)")
                .arg(moeda(d.vCFeLei12741)));
    // The footnote explains the asterisk in desenhaItens' column header, so it appears only in the
    // complete form that has that header.
    if (m_forma == FormaExtrato::Completo)
        p.texto(QStringLiteral("* Valor aproximado dos tributos do item"));
    p.linha();
}

}  // namespace emissor
