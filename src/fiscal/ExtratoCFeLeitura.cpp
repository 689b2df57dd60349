// Reads the fields of the extract out of a signed sale or cancellation CF-e: one small reader per
// element, as the writer (ConstroiCFeXML.cpp) has one writer per element.
#include "fiscal/ExtratoCFe.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace emissor {
namespace {

// Each le...() starts on its element's start tag and returns past its end tag. A reader knows
// only its own children, so the CNPJ of emit never lands in dest's, and skips the others whole:
// the signature and any group the extract does not show are never looked into.
class LeitorExtratoCFe {
public:
    LeitorExtratoCFe(const QByteArray& xml, DadosExtrato& dados, QStringView raiz)
        : m_r(xml), m_d(dados), m_raiz(raiz) {}

    // The document is read to its end, so that malformed XML after the CF-e is still reported.
    // A root other than the one asked for (a cancellation read as a sale, say) fills nothing and
    // is refused for its lack of key.
    Resultado<void> le() {
        if (m_r.readNextStartElement()) {
            if (e(m_raiz))
                leCFe();
            else
                m_r.skipCurrentElement();
        }
        while (!m_r.atEnd()) m_r.readNext();
        if (!m_r.hasError()) return {};
        return Falha{QStringLiteral("XML do CF-e ilegível (linha %1): %2")
                         .arg(m_r.lineNumber())
                         .arg(m_r.errorString())};
    }

private:
    // Names are local: a CF-e in a namespace, prefixed or not, reads as a plain one.
    bool e(QStringView nome) const { return m_r.name() == nome; }
    QString atributo(const char* nome) const {
        return m_r.attributes().value(QLatin1String(nome)).toString();
    }
    // Values are kept as the XML writes them, less the blanks of an indented document; text
    // around a stray child element counts, the child itself does not.
    QString texto() { return m_r.readElementText(QXmlStreamReader::SkipChildElements).trimmed(); }
    void pula() { m_r.skipCurrentElement(); }

    void leCFe() {
        while (m_r.readNextStartElement()) {
            if (e(u"infCFe"))
                leInfCFe();
            else
                pula();  // the signature: nothing in it is for the extract
        }
    }

    // The access key is the Id without its "CFe" prefix; so is a cancellation's chCanc.
    void leInfCFe() {
        m_d.chave = atributo("Id").mid(3);
        m_d.chaveCancelada = atributo("chCanc").mid(3);
        while (m_r.readNextStartElement()) {
            if (e(u"ide"))
                leIde();
            else if (e(u"emit"))
                leEmit();
            else if (e(u"dest"))
                leDest();
            else if (e(u"entrega"))
                leEntrega();
            else if (e(u"det"))
                leDet();
            else if (e(u"total"))
                leTotal();
            else if (e(u"pgto"))
                lePgto();
            else if (e(u"infAdic"))
                leInfAdic();
            else
                pula();
        }
    }

    void leIde() {
        while (m_r.readNextStartElement()) {
            if (e(u"nserieSAT"))
                m_d.nserieSAT = texto();
            else if (e(u"nCFe"))
                m_d.nCFe = texto();
            else if (e(u"dEmi"))
                m_d.dEmi = texto();
            else if (e(u"hEmi"))
                m_d.hEmi = texto();
            else if (e(u"tpAmb"))
                m_d.tpAmb = texto();
            else if (e(u"assinaturaQRCODE"))
                m_d.assinaturaQRCODE = texto();
            else
                pula();
        }
    }

    void leEmit() {
        while (m_r.readNextStartElement()) {
            if (e(u"CNPJ"))
                m_d.cnpjEmit = texto();
            else if (e(u"xNome"))
                m_d.xNome = texto();
            else if (e(u"xFant"))
                m_d.xFant = texto();
            else if (e(u"enderEmit"))
                leEnderEmit();
            else if (e(u"IE"))
                m_d.ie = texto();
            else if (e(u"IM"))
                m_d.im = texto();
            else
                pula();
        }
    }

    void leEnderEmit() {
        while (m_r.readNextStartElement()) {
            if (e(u"xLgr"))
                m_d.xLgr = texto();
            else if (e(u"nro"))
                m_d.nro = texto();
            else if (e(u"xCpl"))
                m_d.xCpl = texto();
            else if (e(u"xBairro"))
                m_d.xBairro = texto();
            else if (e(u"xMun"))
                m_d.xMun = texto();
            else if (e(u"CEP"))
                m_d.cep = texto();
            else
                pula();
        }
    }

    void leDest() {
        while (m_r.readNextStartElement()) {
            if (e(u"CPF"))
                m_d.cpfDest = texto();
            else if (e(u"CNPJ"))
                m_d.cnpjDest = texto();
            else
                pula();
        }
    }

    void leEntrega() {
        while (m_r.readNextStartElement()) {
            if (e(u"xLgr"))
                m_d.entregaXLgr = texto();
            else if (e(u"nro"))
                m_d.entregaNro = texto();
            else if (e(u"xCpl"))
                m_d.entregaXCpl = texto();
            else if (e(u"xBairro"))
                m_d.entregaXBairro = texto();
            else if (e(u"xMun"))
                m_d.entregaXMun = texto();
            else if (e(u"UF"))
                m_d.entregaUF = texto();
            else
                pula();
        }
    }

    // One item per det, numbered as the SAT numbered it.
    void leDet() {
        m_d.itens.append(ItemExtrato{});
        ItemExtrato& item = m_d.itens.last();
        item.nItem = atributo("nItem");
        while (m_r.readNextStartElement()) {
            if (e(u"prod"))
                leProd(item);
            else if (e(u"imposto"))
                leImposto(item);
            else
                pula();
        }
    }

    void leProd(ItemExtrato& item) {
        while (m_r.readNextStartElement()) {
            if (e(u"cProd"))
                item.cProd = texto();
            else if (e(u"xProd"))
                item.xProd = texto();
            else if (e(u"qCom"))
                item.qCom = texto();
            else if (e(u"uCom"))
                item.uCom = texto();
            else if (e(u"vUnCom"))
                item.vUnCom = texto();
            else if (e(u"vProd"))
                item.vProd = texto();
            else if (e(u"vDesc"))
                item.vDesc = texto();
            else if (e(u"vOutro"))
                item.vOutro = texto();
            else if (e(u"vRatDesc"))
                item.vRatDesc = texto();
            else if (e(u"vRatAcr"))
                item.vRatAcr = texto();
            else
                pula();
        }
    }

    // Of the taxes the extract shows only the item's estimate of Law 12,741.
    void leImposto(ItemExtrato& item) {
        while (m_r.readNextStartElement()) {
            if (e(u"vItem12741"))
                item.vItem12741 = texto();
            else
                pula();
        }
    }

    void leTotal() {
        while (m_r.readNextStartElement()) {
            if (e(u"ICMSTot"))
                leICMSTot();
            else if (e(u"vCFe"))
                m_d.vCFe = texto();
            else if (e(u"DescAcrEntr"))
                leDescAcrEntr();
            else if (e(u"vCFeLei12741"))
                m_d.vCFeLei12741 = texto();
            else
                pula();
        }
    }

    void leICMSTot() {
        while (m_r.readNextStartElement()) {
            if (e(u"vProd"))
                m_d.vProdTotal = texto();
            else if (e(u"vDesc"))
                m_d.vDescTotal = texto();
            else if (e(u"vOutro"))
                m_d.vOutroTotal = texto();
            else
                pula();
        }
    }

    void leDescAcrEntr() {
        while (m_r.readNextStartElement()) {
            if (e(u"vDescSubtot"))
                m_d.vDescSubtot = texto();
            else if (e(u"vAcresSubtot"))
                m_d.vAcresSubtot = texto();
            else
                pula();
        }
    }

    void lePgto() {
        while (m_r.readNextStartElement()) {
            if (e(u"MP"))
                leMP();
            else if (e(u"vTroco"))
                m_d.vTroco = texto();
            else
                pula();
        }
    }

    void leMP() {
        m_d.pagamentos.append(PagamentoExtrato{});
        PagamentoExtrato& mp = m_d.pagamentos.last();
        while (m_r.readNextStartElement()) {
            if (e(u"cMP"))
                mp.cMP = texto();
            else if (e(u"vMP"))
                mp.vMP = texto();
            else
                pula();
        }
    }

    void leInfAdic() {
        while (m_r.readNextStartElement()) {
            if (e(u"infCpl"))
                m_d.infCpl = texto();
            else if (e(u"obsFisco"))
                leObsFisco();
            else
                pula();
        }
    }

    // One line "xCampo: xTexto"; a field without text stays a line of its own.
    void leObsFisco() {
        QString& linha = m_d.obsFisco.emplace_back(atributo("xCampo"));
        while (m_r.readNextStartElement()) {
            if (e(u"xTexto"))
                linha += QStringLiteral(": ") + texto();
            else
                pula();
        }
    }

    QXmlStreamReader m_r;
    DadosExtrato& m_d;
    QStringView m_raiz;
};

bool chave44(const QString& chave) {
    static const QRegularExpression re(QStringLiteral("^\\d{44}$"));
    return re.match(chave).hasMatch();
}

}  // namespace

Resultado<DadosExtrato> LeCamposExtrato(const QByteArray& xml) {
    DadosExtrato d;
    const Resultado<void> lido = LeitorExtratoCFe(xml, d, u"CFe").le();
    if (!lido) return Falha{lido.erro()};
    return d;
}

Resultado<DadosExtrato> LeExtratoCFe(const QByteArray& xml) {
    Resultado<DadosExtrato> d = LeCamposExtrato(xml);
    if (!d) return d;
    if (!chave44(d->chave) || d->vCFe.isEmpty() || d->nCFe.isEmpty())
        return Falha{QStringLiteral(
            "O XML informado não é um CF-e de venda assinado (chave, número ou total ausente).")};
    return d;
}

Resultado<DadosExtrato> LeCancelamentoCFe(const QByteArray& xml) {
    DadosExtrato d;
    const Resultado<void> lido = LeitorExtratoCFe(xml, d, u"CFeCanc").le();
    if (!lido) return Falha{lido.erro()};
    if (!chave44(d.chave) || !chave44(d.chaveCancelada) || d.nCFe.isEmpty())
        return Falha{
            QStringLiteral("O XML informado não é um CF-e de cancelamento assinado "
                           "(chave, chave do CF-e cancelado ou número ausente).")};
    return d;
}

QString ConteudoQRCode(const DadosExtrato& d) {
    return QStringList{d.chave, d.dEmi + d.hEmi, d.vCFe, d.documentoConsumidor(),
                       d.assinaturaQRCODE}
        .join(QLatin1Char('|'));
}

QString ChaveEmGrupos(const QString& chave) {
    QStringList grupos;
    for (qsizetype i = 0; i < chave.size(); i += 4) grupos << chave.mid(i, 4);
    return grupos.join(QLatin1Char(' '));
}

}  // namespace emissor
