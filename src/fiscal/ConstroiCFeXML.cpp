// The writer of the sale XML: one small function per element group, in the layout's order.
#include "fiscal/ConstroiCFe.h"

#include "fiscal/GruposICMS.h"
#include "fiscal/LeiauteCFe.h"
#include "frame/Utilitarios.h"

#include <QXmlStreamWriter>

namespace emissor {
namespace {

// Writes the whole document through a single QXmlStreamWriter onto the caller's buffer. Because it
// holds the document by reference, the document must outlive the writer, as it does in
// EscreveVendaCFe, where the writer is a temporary.
class EscritorVendaCFe {
public:
    EscritorVendaCFe(const DocumentoVendaCFe& doc, QByteArray* destino)
        : m_doc(doc), m_x(destino), m_layout(VersaoLayout(doc.identificacao.versaoDadosEnt)) {}

    void escreve() {
        m_x.writeStartDocument(QStringLiteral("1.0"));
        m_x.writeStartElement(QStringLiteral("CFe"));
        m_x.writeStartElement(QStringLiteral("infCFe"));
        // The attribute is rebuilt from the layout number rather than copied: "0.08" is written as
        // "0.08", and an unreadable version is written as "0.07".
        m_x.writeAttribute(QStringLiteral("versaoDadosEnt"),
                           QStringLiteral("0.%1").arg(m_layout, 2, 10, QLatin1Char('0')));
        escreveIde();
        escreveEmit();
        escreveDest();
        escreveEntrega();
        // nItem counts from 1 in list order, so the third item gets nItem="3".
        for (qsizetype i = 0; i < m_doc.itens.size(); ++i)
            escreveDet(m_doc.itens.at(i), static_cast<int>(i) + 1);
        escreveTotal();
        escrevePgto();
        escreveInfAdic();
        // Closes infCFe and then CFe; writeEndDocument closes anything still open.
        m_x.writeEndElement();
        m_x.writeEndElement();
        m_x.writeEndDocument();
    }

private:
    void texto(const QString& tag, const QString& valor) { m_x.writeTextElement(tag, valor); }
    // Optional tags are written only when filled.
    void opcional(const QString& tag, const QString& valor) {
        if (!valor.isEmpty()) texto(tag, valor);
    }
    // A text field within its size (characters XML cannot carry become blanks); an empty one is
    // not written.
    void textoC(const QString& tag, const QString& valor, int maximo) {
        opcional(tag, TextoParaCFe(valor, maximo));
    }
    void inicia(const QString& tag) { m_x.writeStartElement(tag); }
    void fecha() { m_x.writeEndElement(); }

    void escreveIde() {
        const DadosIdentificacaoCFe& id = m_doc.identificacao;
        inicia(QStringLiteral("ide"));
        texto(QStringLiteral("CNPJ"), SomenteNumeros(id.cnpjSoftwareHouse));
        texto(QStringLiteral("signAC"), id.signAC);
        // Padded to three digits, so 1 becomes "001"; a larger number is written in full, since
        // the width is only a minimum.
        texto(QStringLiteral("numeroCaixa"),
              QStringLiteral("%1").arg(id.numeroCaixa, 3, 10, QLatin1Char('0')));
        fecha();
    }

    void escreveEmit() {
        const DadosIdentificacaoCFe& id = m_doc.identificacao;
        inicia(QStringLiteral("emit"));
        texto(QStringLiteral("CNPJ"), SomenteNumeros(id.emitCNPJ));
        texto(QStringLiteral("IE"), SomenteNumeros(id.emitIE));
        opcional(QStringLiteral("IM"), id.emitIM.trimmed());
        opcional(QStringLiteral("cRegTribISSQN"), id.cRegTribISSQN.trimmed());
        // A blank setting falls back to "N", so the tag is never empty.
        texto(QStringLiteral("indRatISSQN"),
              id.indRatISSQN.trimmed().isEmpty() ? QStringLiteral("N") : id.indRatISSQN.trimmed());
        fecha();
    }

    // The document goes as CPF (11 digits) or CNPJ (14); ConstroiCFe refuses any other. The
    // name takes 2 to 60 characters: a longer one is cut, a shorter one left out.
    void escreveDest() {
        const TDadosDestinatario& d = m_doc.destinatario;
        // The single CNPJ field holds either document; only its digit count decides which tag is
        // used, and an empty document writes neither.
        const QString doc = SomenteNumeros(d.CNPJ);
        inicia(QStringLiteral("dest"));
        if (doc.size() == 14)
            texto(QStringLiteral("CNPJ"), doc);
        else if (doc.size() == 11)
            texto(QStringLiteral("CPF"), doc);
        const QString nome = TextoParaCFe(d.Nome, kTamanhoNomeCliente);
        if (CaracteresCFe(nome) >= 2) texto(QStringLiteral("xNome"), nome);
        fecha();
    }

    void escreveEntrega() {
        const TDadosDestinatario& d = m_doc.destinatario;
        // Delivery is written only when the street is filled; the other fields are then each
        // optional.
        if (d.Logradouro.isEmpty()) return;
        inicia(QStringLiteral("entrega"));
        texto(QStringLiteral("xLgr"), TextoParaCFe(d.Logradouro, kTamanhoEntrega));
        textoC(QStringLiteral("nro"), d.Numero, kTamanhoEntrega);
        textoC(QStringLiteral("xCpl"), d.Complemento, kTamanhoEntrega);
        textoC(QStringLiteral("xBairro"), d.Bairro, kTamanhoEntrega);
        textoC(QStringLiteral("xMun"), d.Municipio, kTamanhoEntrega);
        // The state is cut to 2 characters.
        textoC(QStringLiteral("UF"), d.UF, 2);
        fecha();
    }

    void escreveDet(const TDadosProduto& item, int nItem) {
        inicia(QStringLiteral("det"));
        m_x.writeAttribute(QStringLiteral("nItem"), QString::number(nItem));
        escreveProd(item);
        // Inside imposto, the order is vItem12741, then ICMS, PIS and COFINS; each item uses the
        // same configured PIS and COFINS CSTs.
        inicia(QStringLiteral("imposto"));
        // Only an item with an IBPT rate carries its approximate taxes.
        if (item.ComTributosAproximados)
            texto(QStringLiteral("vItem12741"), item.ValorTributosAproximados.paraTexto(2));
        escreveICMS(item);
        escrevePISCOFINS(QStringLiteral("PIS"), m_doc.cst.pis);
        escrevePISCOFINS(QStringLiteral("COFINS"), m_doc.cst.cofins);
        // Closes imposto and then det.
        fecha();
        fecha();
    }

    // The layout takes vUnCom with 2 or 3 decimals; vDesc and vOutro only when there is one.
    void escreveProd(const TDadosProduto& p) {
        inicia(QStringLiteral("prod"));
        texto(QStringLiteral("cProd"), TextoParaCFe(p.CodProduto, kTamanhoCodigoProduto));
        opcional(QStringLiteral("cEAN"), p.EAN);
        texto(QStringLiteral("xProd"), TextoParaCFe(p.DesProduto, kTamanhoDescricao));
        opcional(QStringLiteral("NCM"), p.NCM);
        // The CEST tag exists from layout 0.08 on.
        if (m_layout >= 8) opcional(QStringLiteral("CEST"), p.CEST);
        texto(QStringLiteral("CFOP"), SomenteNumeros(p.CFOP));
        texto(QStringLiteral("uCom"), TextoParaCFe(p.UnidadeComercializada, kTamanhoUnidade));
        texto(QStringLiteral("qCom"), p.QuantidadeComercializada.paraTexto(4));
        const DecimalExato& vUnCom = p.ValorUnidadeComercializada;
        // The price is written with 2 decimals when rounding to the cent leaves it unchanged, and
        // with 3 otherwise: 12.50 stays "12.50", while 1.235 rounds to 1.24, differs, and is
        // written as "1.235".
        texto(QStringLiteral("vUnCom"),
              vUnCom.paraTexto(ArredondaABNT(vUnCom, 2) == vUnCom ? 2 : 3));
        texto(QStringLiteral("indRegra"), QStringLiteral("A"));
        // Only positive amounts are written; a zero or negative discount or surcharge is left out.
        if (p.ValorDesconto.sinal() > 0)
            texto(QStringLiteral("vDesc"), p.ValorDesconto.paraTexto(2));
        if (p.ValorOutros.sinal() > 0) texto(QStringLiteral("vOutro"), p.ValorOutros.paraTexto(2));
        // Unlike the CEST tag, this observation is written in every layout whenever CEST is
        // filled, so layout 0.07 still carries the code.
        if (!p.CEST.isEmpty()) {
            inicia(QStringLiteral("obsFiscoDet"));
            m_x.writeAttribute(QStringLiteral("xCampoDet"), QStringLiteral("Cod. CEST"));
            texto(QStringLiteral("xTextoDet"), p.CEST);
            fecha();
        }
        fecha();
    }

    void escreveICMS(const TDadosProduto& p);
    void escrevePISCOFINS(const QString& tributo, const QString& cst);

    void escreveTotal() {
        inicia(QStringLiteral("total"));
        // Always written, as "0.00" when there are no approximate taxes.
        texto(QStringLiteral("vCFeLei12741"), m_doc.vCFeLei12741.paraTexto(2));
        fecha();
    }

    void escrevePgto() {
        inicia(QStringLiteral("pgto"));
        // Writes one MP per payment in list order; this writer does not check the number of lines
        // against the layout's limit.
        for (const PagamentoCFe& mp : m_doc.pagamentos) {
            inicia(QStringLiteral("MP"));
            texto(QStringLiteral("cMP"), mp.cMP);
            texto(QStringLiteral("vMP"), mp.vMP.paraTexto(2));
            fecha();
        }
        fecha();
    }

    void escreveInfAdic() {
        // The whole infAdic group is left out when there is no text.
        if (m_doc.infCpl.isEmpty()) return;
        inicia(QStringLiteral("infAdic"));
        texto(QStringLiteral("infCpl"), TextoParaCFe(m_doc.infCpl, kTamanhoInfCpl));
        fecha();
    }

    const DocumentoVendaCFe& m_doc;
    QXmlStreamWriter m_x;
    int m_layout;
};

// The group of the table in GruposICMS. A code the layout lacks gets none: ConstroiCFe refuses
// such an item before the XML is written.
void EscritorVendaCFe::escreveICMS(const TDadosProduto& p) {
    // The code comes from the CST under the normal regime and from the CSOSN otherwise, and is
    // passed with the regime to CodigoICMSDoProduto.
    const RegimeTributario regime = m_doc.identificacao.regime;
    const QString codigo =
        CodigoICMSDoProduto(regime == RegimeTributario::Normal ? p.CST : p.CSOSN, regime);
    const GrupoICMS* g = GrupoICMSDoCodigo(regime, codigo);
    // Without a group, not even the ICMS element is written.
    if (!g) return;
    inicia(QStringLiteral("ICMS"));
    inicia(g->grupo);
    texto(QStringLiteral("Orig"), QString::number(p.OrigemProduto));
    // The group's entry names the tag that carries the code.
    texto(g->campo, codigo);
    if (g->comAliquota) texto(QStringLiteral("pICMS"), p.AliquotaICMS.paraTexto(2));
    fecha();
    fecha();
}

// The group follows the CST; this system sends no base and no rate, so the groups that require
// them carry zeros.
void EscritorVendaCFe::escrevePISCOFINS(const QString& tributo, const QString& cstConfigurado) {
    // A one-digit CST is padded, so "1" becomes "01" and falls in the Aliq group.
    const QString cst =
        cstConfigurado.size() == 1 ? QLatin1Char('0') + cstConfigurado : cstConfigurado;
    static const QStringList aliq{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("05")};
    static const QStringList nt{QStringLiteral("04"), QStringLiteral("06"), QStringLiteral("07"),
                                QStringLiteral("08"), QStringLiteral("09")};
    const QString taxa =
        tributo == QLatin1String("PIS") ? QStringLiteral("pPIS") : QStringLiteral("pCOFINS");
    inicia(tributo);
    // The CST is read as follows: "49" gives the SN group with the CST only; "04" to "09" give NT;
    // "03" gives Qtde with zero quantity and rate; and any other code, such as "99", gives Outr
    // with a zero base and rate.
    if (aliq.contains(cst)) {
        inicia(tributo + QStringLiteral("Aliq"));
        texto(QStringLiteral("CST"), cst);
        texto(QStringLiteral("vBC"), QStringLiteral("0.00"));
        texto(taxa, QStringLiteral("0.0000"));
    } else if (cst == QLatin1String("03")) {
        inicia(tributo + QStringLiteral("Qtde"));
        texto(QStringLiteral("CST"), cst);
        texto(QStringLiteral("qBCProd"), QStringLiteral("0.0000"));
        texto(QStringLiteral("vAliqProd"), QStringLiteral("0.0000"));
    } else if (nt.contains(cst) || cst == QLatin1String("49")) {
        inicia(tributo +
               (cst == QLatin1String("49") ? QStringLiteral("SN") : QStringLiteral("NT")));
        texto(QStringLiteral("CST"), cst);
    } else {
        inicia(tributo + QStringLiteral("Outr"));
        texto(QStringLiteral("CST"), cst);
        texto(QStringLiteral("vBC"), QStringLiteral("0.00"));
        texto(taxa, QStringLiteral("0.0000"));
    }
    // Closes the inner group and then the PIS or COFINS element.
    fecha();
    fecha();
}

}  // namespace

QByteArray EscreveVendaCFe(const DocumentoVendaCFe& documento) {
    QByteArray xml;
    // About 550 bytes an item: the buffer grows once instead of at every doubling.
    xml.reserve(2048 + documento.itens.size() * 600);
    // The writer is a temporary, so the XML is complete before the trailing line breaks are
    // removed.
    EscritorVendaCFe(documento, &xml).escreve();
    // The writer ends the document with a line break; the SAT gets one line.
    while (xml.endsWith('\n')) xml.chop(1);
    return xml;
}

}  // namespace emissor
