// The cancellation request: the sale's key and the checkout's identification. The published
// cancellation layout has emit and dest sent empty (a CPF/CNPJ there is an error), and total too.
#include "fiscal/ClienteSAT.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace emissor {
namespace {

struct IdentificacaoAC {
    QString cnpj;
    QString signAC;
    QString numeroCaixa;
};

// The sale's ide: the software house's CNPJ, the AC signature and the checkout's number.
IdentificacaoAC leIde(QXmlStreamReader& x) {
    IdentificacaoAC id;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isEndElement() && x.name() == QLatin1String("ide")) break;
        if (!x.isStartElement()) continue;
        if (x.name() == QLatin1String("CNPJ"))
            id.cnpj = x.readElementText().trimmed();
        else if (x.name() == QLatin1String("signAC"))
            id.signAC = x.readElementText().trimmed();
        else if (x.name() == QLatin1String("numeroCaixa"))
            id.numeroCaixa = x.readElementText().trimmed();
    }
    return id;
}

IdentificacaoAC leVenda(const QByteArray& xmlVenda, bool* erro) {
    QXmlStreamReader x(xmlVenda);
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("ide")) return leIde(x);
    }
    *erro = x.hasError();
    return {};
}

QByteArray escreve(const QString& chaveComPrefixo, const IdentificacaoAC& id) {
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartDocument(QStringLiteral("1.0"));
    w.writeStartElement(QStringLiteral("CFeCanc"));
    w.writeStartElement(QStringLiteral("infCFe"));
    w.writeAttribute(QStringLiteral("chCanc"), chaveComPrefixo);
    w.writeStartElement(QStringLiteral("ide"));
    w.writeTextElement(QStringLiteral("CNPJ"), id.cnpj);
    w.writeTextElement(QStringLiteral("signAC"), id.signAC);
    w.writeTextElement(QStringLiteral("numeroCaixa"), id.numeroCaixa);
    w.writeEndElement();
    w.writeEmptyElement(QStringLiteral("emit"));
    w.writeEmptyElement(QStringLiteral("dest"));
    w.writeEmptyElement(QStringLiteral("total"));
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    // The writer ends the document with a line break; the SAT gets one line, as with a sale.
    while (xml.endsWith('\n')) xml.chop(1);
    return xml;
}

}  // namespace

Resultado<PedidoCancelamento> MontaXMLCancelamento(const QByteArray& xmlVenda) {
    const Resultado<IdentificacaoCFe> chave = LeIdentificacaoCFe(xmlVenda);
    if (!chave) return Falha{chave.erro()};
    bool erro = false;
    const IdentificacaoAC id = leVenda(xmlVenda, &erro);
    if (erro || id.cnpj.isEmpty() || id.signAC.isEmpty() || id.numeroCaixa.isEmpty())
        return Falha{QStringLiteral(
            "O CF-e de venda guardado não tem os dados necessários para o cancelamento")};
    PedidoCancelamento pedido;
    pedido.chaveComPrefixo = QStringLiteral("CFe") + chave->chave;
    pedido.xml = escreve(pedido.chaveComPrefixo, id);
    return pedido;
}

}  // namespace emissor
