/*
 * Reads the SAT's pipe-separated answers and the signed CF-e they carry. AnalisaRespostaSAT checks
 * the session and the five-digit code, and ExtraiCFe then decodes the Base64 field of a successful
 * answer. LeIdentificacaoCFe takes the access key and number from that XML. Each failure becomes a
 * message or a Falha rather than an exception.
 */
#include "fiscal/RespostaSAT.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace emissor {

RespostaSAT AnalisaRespostaSAT(const QString& texto, int sessaoEsperada) {
    RespostaSAT r;
    // The split is done on the untrimmed text, so `campos` keeps every field exactly as received,
    // even when the answer is then refused.
    r.campos = texto.split(QLatin1Char('|'));
    const QString t = texto.trimmed();
    if (t.isEmpty()) {
        r.mensagemRetorno = QStringLiteral("O SAT não enviou resposta");
        return r;
    }
    bool okSessao = false, okCodigo = false;
    r.numeroSessao = r.campos.value(0).trimmed().toInt(&okSessao);
    const QString codigo = r.campos.value(1).trimmed();
    r.codigoDeRetorno = codigo.toInt(&okCodigo);
    // The code must be exactly five characters, so "06000" is read as 6000 but "6000" is refused.
    // A field count below three also refuses the answer.
    if (r.campos.size() < 3 || !okSessao || !okCodigo || codigo.size() != 5) {
        r.mensagemRetorno = QStringLiteral("Resposta inválida do SAT: ") + t.left(200);
        return r;
    }
    // The session number and code stay filled in here while `valida` remains false, so callers can
    // still log what the device answered.
    if (r.numeroSessao != sessaoEsperada) {
        r.mensagemRetorno =
            QStringLiteral("O SAT respondeu à sessão %1, mas a sessão enviada foi %2")
                .arg(r.numeroSessao)
                .arg(sessaoEsperada);
        return r;
    }
    // Standard answers put the message in field 3; answers with a CCCC code put it in field 4.
    static const QRegularExpression cccc(QStringLiteral("^\\d{4}$"));
    // For example, "12|06000|0000|Emitido|..." has the four digits "0000" in field 2, so the
    // message is taken from field 3, "Emitido".
    const bool comCCCC = cccc.match(r.campos.value(2).trimmed()).hasMatch() && r.campos.size() >= 4;
    r.mensagemRetorno = (comCCCC ? r.campos.value(3) : r.campos.value(2)).trimmed();
    r.valida = true;
    return r;
}

Resultado<IdentificacaoCFe> LeIdentificacaoCFe(const QByteArray& xml) {
    QXmlStreamReader x(xml);
    QString id;
    int numero = -1;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement()) continue;
        // Only the first infCFe Id and the first nCFe are taken; later elements with the same
        // names are ignored.
        if (x.name() == QLatin1String("infCFe") && id.isEmpty())
            id = x.attributes().value(QLatin1String("Id")).toString();
        else if (x.name() == QLatin1String("nCFe") && numero < 0)
            numero = x.readElementText().trimmed().toInt();
    }
    static const QRegularExpression reId(QStringLiteral("^CFe(\\d{44})$"));
    const auto m = reId.match(id);
    if (x.hasError() || !m.hasMatch() || numero < 0)
        return Falha{
            // An XML parse error is reported in preference to a missing key or number.
            x.hasError()
                ? QStringLiteral("XML do CF-e inválido: ") + x.errorString()
                : QStringLiteral("O CF-e retornado pelo SAT não tem chave de acesso ou número")};
    return IdentificacaoCFe{m.captured(1), numero};
}

Resultado<CFeRetornado> ExtraiCFe(const RespostaSAT& r) {
    // Indexes are zero-based: 6 is the seventh field, 7 the timestamp and 11 the QR code
    // signature. A missing field reads as an empty string.
    const QByteArray b64 = r.campo(6).trimmed().toLatin1();
    const auto dec = QByteArray::fromBase64Encoding(b64, QByteArray::AbortOnBase64DecodingErrors);
    if (b64.isEmpty() || !dec)
        return Falha{
            QStringLiteral("O SAT não retornou o arquivo do CF-e (Base64 inválido ou ausente)")};
    CFeRetornado cfe;
    cfe.xml = dec.decoded;
    cfe.timeStamp = r.campo(7).trimmed();
    cfe.assinaturaQRCODE = r.campo(11).trimmed();
    const Resultado<IdentificacaoCFe> id = LeIdentificacaoCFe(cfe.xml);
    if (!id) return Falha{id.erro()};
    cfe.chave = id->chave;
    cfe.nCFe = id->nCFe;
    return cfe;
}

}  // namespace emissor
