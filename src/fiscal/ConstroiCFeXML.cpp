// The writer of the sale XML: one small function per element group, in the layout's order.
#include "fiscal/ConstroiCFe.h"

#include "frame/Utilitarios.h"

#include <QXmlStreamWriter>

namespace emissor {
namespace {

class EscritorVendaCFe {
public:
    EscritorVendaCFe(const DocumentoVendaCFe& doc, QByteArray* destino)
        : m_doc(doc), m_x(destino), m_layout(VersaoLayout(doc.identificacao.versaoDadosEnt)) {}

    void escreve() {
        m_x.writeStartDocument(QStringLiteral("1.0"));
        m_x.writeStartElement(QStringLiteral("CFe"));
        m_x.writeStartElement(QStringLiteral("infCFe"));
        m_x.writeAttribute(QStringLiteral("versaoDadosEnt"),
                           QStringLiteral("0.%1").arg(m_layout, 2, 10, QLatin1Char('0')));
        escreveIde();
        escreveEmit();
        escreveDest();
        escreveEntrega();
        for (qsizetype i = 0; i < m_doc.itens.size(); ++i)
            escreveDet(m_doc.itens.at(i), static_cast<int>(i) + 1);
        escreveTotal();
        escrevePgto();
        escreveInfAdic();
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
    void inicia(const QString& tag) { m_x.writeStartElement(tag); }
    void fecha() { m_x.writeEndElement(); }

    void escreveIde() {
        const DadosIdentificacaoCFe& id = m_doc.identificacao;
        inicia(QStringLiteral("ide"));
        texto(QStringLiteral("CNPJ"), SomenteNumeros(id.cnpjSoftwareHouse));
        texto(QStringLiteral("signAC"), id.signAC);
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
        texto(QStringLiteral("indRatISSQN"),
              id.indRatISSQN.trimmed().isEmpty() ? QStringLiteral("N") : id.indRatISSQN.trimmed());
        fecha();
    }

    // The document goes as CPF (11 digits) or CNPJ (14); anything else is not sent.
    void escreveDest() {
        const TDadosDestinatario& d = m_doc.destinatario;
        const QString doc = SomenteNumeros(d.CNPJ);
        inicia(QStringLiteral("dest"));
        if (doc.size() == 14)
            texto(QStringLiteral("CNPJ"), doc);
        else if (doc.size() == 11)
            texto(QStringLiteral("CPF"), doc);
        opcional(QStringLiteral("xNome"), d.Nome);
        fecha();
    }

    void escreveEntrega() {
        const TDadosDestinatario& d = m_doc.destinatario;
        if (d.Logradouro.isEmpty()) return;
        inicia(QStringLiteral("entrega"));
        texto(QStringLiteral("xLgr"), d.Logradouro);
        opcional(QStringLiteral("nro"), d.Numero);
        opcional(QStringLiteral("xCpl"), d.Complemento);
        opcional(QStringLiteral("xBairro"), d.Bairro);
        opcional(QStringLiteral("xMun"), d.Municipio);
        opcional(QStringLiteral("UF"), d.UF);
        fecha();
    }

    void escreveDet(const TDadosProduto& item, int nItem) {
        inicia(QStringLiteral("det"));
        m_x.writeAttribute(QStringLiteral("nItem"), QString::number(nItem));
        escreveProd(item);
        inicia(QStringLiteral("imposto"));
        escreveICMS(item);
        escrevePISCOFINS(QStringLiteral("PIS"), m_doc.cst.pis);
        escrevePISCOFINS(QStringLiteral("COFINS"), m_doc.cst.cofins);
        fecha();
        fecha();
    }

    // The layout takes vUnCom with 2 or 3 decimals; vDesc and vOutro only when there is one.
    void escreveProd(const TDadosProduto& p) {
        inicia(QStringLiteral("prod"));
        texto(QStringLiteral("cProd"), p.CodProduto);
        opcional(QStringLiteral("cEAN"), p.EAN);
        texto(QStringLiteral("xProd"), p.DesProduto);
        opcional(QStringLiteral("NCM"), p.NCM);
        // The CEST tag exists from layout 0.08 on.
        if (m_layout >= 8) opcional(QStringLiteral("CEST"), p.CEST);
        texto(QStringLiteral("CFOP"), SomenteNumeros(p.CFOP));
        texto(QStringLiteral("uCom"), p.UnidadeComercializada);
        texto(QStringLiteral("qCom"), p.QuantidadeComercializada.paraTexto(4));
        const DecimalExato& vUnCom = p.ValorUnidadeComercializada;
        texto(QStringLiteral("vUnCom"),
              vUnCom.paraTexto(ArredondaABNT(vUnCom, 2) == vUnCom ? 2 : 3));
        texto(QStringLiteral("indRegra"), QStringLiteral("A"));
        if (p.ValorDesconto.sinal() > 0)
            texto(QStringLiteral("vDesc"), p.ValorDesconto.paraTexto(2));
        if (p.ValorOutros.sinal() > 0) texto(QStringLiteral("vOutro"), p.ValorOutros.paraTexto(2));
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
        texto(QStringLiteral("vCFeLei12741"), m_doc.vCFeLei12741.paraTexto(2));
        fecha();
    }

    void escrevePgto() {
        inicia(QStringLiteral("pgto"));
        for (const PagamentoCFe& mp : m_doc.pagamentos) {
            inicia(QStringLiteral("MP"));
            texto(QStringLiteral("cMP"), mp.cMP);
            texto(QStringLiteral("vMP"), mp.vMP.paraTexto(2));
            fecha();
        }
        fecha();
    }

    void escreveInfAdic() {
        if (m_doc.infCpl.isEmpty()) return;
        inicia(QStringLiteral("infAdic"));
        texto(QStringLiteral("infCpl"), m_doc.infCpl);
        fecha();
    }

    const DocumentoVendaCFe& m_doc;
    QXmlStreamWriter m_x;
    int m_layout;
};

// Normal regime: ICMS00 for the CSTs with a rate of their own, ICMS40 for the others. Simples
// Nacional: ICMSSN900 for CSOSN 900, ICMSSN102 for the others (no rate).
void EscritorVendaCFe::escreveICMS(const TDadosProduto& p) {
    static const QStringList comAliquota{QStringLiteral("00"), QStringLiteral("10"),
                                         QStringLiteral("20"), QStringLiteral("70"),
                                         QStringLiteral("90")};
    const bool normal = m_doc.identificacao.regime == RegimeTributario::Normal;
    QString grupo, campo, codigo;
    bool aliquota = false;
    if (normal) {
        codigo = p.CST.isEmpty() ? QStringLiteral("00") : p.CST;
        aliquota = comAliquota.contains(codigo);
        grupo = aliquota ? QStringLiteral("ICMS00") : QStringLiteral("ICMS40");
        campo = QStringLiteral("CST");
    } else {
        codigo =
            p.CSOSN.isEmpty() || p.CSOSN == QLatin1String("101") ? QStringLiteral("102") : p.CSOSN;
        aliquota = codigo == QLatin1String("900");
        grupo = aliquota ? QStringLiteral("ICMSSN900") : QStringLiteral("ICMSSN102");
        campo = QStringLiteral("CSOSN");
    }
    inicia(QStringLiteral("ICMS"));
    inicia(grupo);
    texto(QStringLiteral("Orig"), QString::number(p.OrigemProduto));
    texto(campo, codigo);
    if (aliquota) texto(QStringLiteral("pICMS"), p.AliquotaICMS.paraTexto(2));
    fecha();
    fecha();
}

// The group follows the CST; this system sends no base and no rate, so the groups that require
// them carry zeros.
void EscritorVendaCFe::escrevePISCOFINS(const QString& tributo, const QString& cstConfigurado) {
    const QString cst =
        cstConfigurado.size() == 1 ? QLatin1Char('0') + cstConfigurado : cstConfigurado;
    static const QStringList aliq{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("05")};
    static const QStringList nt{QStringLiteral("04"), QStringLiteral("06"), QStringLiteral("07"),
                                QStringLiteral("08"), QStringLiteral("09")};
    const QString taxa =
        tributo == QLatin1String("PIS") ? QStringLiteral("pPIS") : QStringLiteral("pCOFINS");
    inicia(tributo);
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
    fecha();
    fecha();
}

}  // namespace

QByteArray EscreveVendaCFe(const DocumentoVendaCFe& documento) {
    QByteArray xml;
    EscritorVendaCFe(documento, &xml).escreve();
    // The writer ends the document with a line break; the SAT gets one line.
    while (xml.endsWith('\n')) xml.chop(1);
    return xml;
}

}  // namespace emissor
