// Reading values out of a CF-e with XPath (libxml2).
#pragma once

#include <QByteArray>
#include <QString>

#include <libxml/parser.h>
#include <libxml/xpath.h>

namespace satsimteste {

// string(expr) of the document; e.g. valorXml(xml, "/CFe/infCFe/total/vCFe").
inline QString valorXml(const QByteArray& xml, const char* expr) {
    // XML_PARSE_NONET keeps the parser from fetching anything over the network.
    xmlDoc* doc = xmlReadMemory(xml.constData(), xml.size(), nullptr, nullptr, XML_PARSE_NONET);
    // Unreadable input answers a marker text, so any comparison with it fails and shows why.
    if (!doc) return QStringLiteral("<XML ilegível>");
    xmlXPathContext* ctx = xmlXPathNewContext(doc);
    // Wrapping in string() turns any result into text: a node set gives its first node's text, and
    // no match gives an empty string.
    const QByteArray consulta = QByteArray("string(") + expr + ")";
    xmlXPathObject* r =
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(consulta.constData()), ctx);
    const QString valor = r && r->stringval
                              ? QString::fromUtf8(reinterpret_cast<const char*>(r->stringval))
                              : QString();
    xmlXPathFreeObject(r);
    xmlXPathFreeContext(ctx);
    xmlFreeDoc(doc);
    return valor;
}

inline QString valorXml(const QByteArray& xml, const QString& expr) {
    return valorXml(xml, expr.toUtf8().constData());
}

// count(expr) of the document.
inline int contaXml(const QByteArray& xml, const char* expr) {
    // count() inside string() comes back as text, e.g. "0", which toInt reads back as a number.
    return valorXml(xml, QStringLiteral("count(%1)").arg(QLatin1String(expr))).toInt();
}

}  // namespace satsimteste
