#include "fiscal/ClienteSAT.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace emissor {
namespace {

struct DadosVenda {
    QString ide[3];  // CNPJ, signAC, numeroCaixa
    QString emitCNPJ;
    QString destTag;  // CNPJ or CPF
    QString destValor;
};

void leVenda(QXmlStreamReader& x, DadosVenda& d) {
    QString grupo;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement()) continue;
        const auto nome = x.name();
        if (nome == QLatin1String("ide") || nome == QLatin1String("emit") ||
            nome == QLatin1String("dest") || nome == QLatin1String("det") ||
            nome == QLatin1String("total") || nome == QLatin1String("pgto")) {
            grupo = nome.toString();
            continue;
        }
        if (grupo == QLatin1String("ide")) {
            if (nome == QLatin1String("CNPJ"))
                d.ide[0] = x.readElementText();
            else if (nome == QLatin1String("signAC"))
                d.ide[1] = x.readElementText();
            else if (nome == QLatin1String("numeroCaixa"))
                d.ide[2] = x.readElementText();
        } else if (grupo == QLatin1String("emit") && nome == QLatin1String("CNPJ") &&
                   d.emitCNPJ.isEmpty()) {
            d.emitCNPJ = x.readElementText();
        } else if (grupo == QLatin1String("dest") &&
                   (nome == QLatin1String("CNPJ") || nome == QLatin1String("CPF"))) {
            d.destTag = nome.toString();
            d.destValor = x.readElementText();
        }
    }
}

}  // namespace

Resultado<PedidoCancelamento> MontaXMLCancelamento(const QByteArray& xmlVenda) {
    const Resultado<IdentificacaoCFe> id = LeIdentificacaoCFe(xmlVenda);
    if (!id) return Falha{id.erro()};
    DadosVenda d;
    QXmlStreamReader x(xmlVenda);
    leVenda(x, d);
    if (x.hasError() || d.ide[0].isEmpty() || d.ide[1].isEmpty() || d.emitCNPJ.isEmpty())
        return Falha{QStringLiteral(
            "O CF-e de venda guardado não tem os dados necessários para o cancelamento")};
    PedidoCancelamento pedido;
    pedido.chaveComPrefixo = QStringLiteral("CFe") + id->chave;
    QXmlStreamWriter w(&pedido.xml);
    w.writeStartDocument(QStringLiteral("1.0"));
    w.writeStartElement(QStringLiteral("CFeCanc"));
    w.writeStartElement(QStringLiteral("infCFe"));
    w.writeAttribute(QStringLiteral("chCanc"), pedido.chaveComPrefixo);
    w.writeStartElement(QStringLiteral("ide"));
    w.writeTextElement(QStringLiteral("CNPJ"), d.ide[0]);
    w.writeTextElement(QStringLiteral("signAC"), d.ide[1]);
    w.writeTextElement(QStringLiteral("numeroCaixa"), d.ide[2]);
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("emit"));
    w.writeTextElement(QStringLiteral("CNPJ"), d.emitCNPJ);
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("dest"));
    if (!d.destValor.isEmpty()) w.writeTextElement(d.destTag, d.destValor);
    w.writeEndElement();
    w.writeEmptyElement(QStringLiteral("total"));
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return pedido;
}

}  // namespace emissor
