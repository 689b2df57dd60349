#include "fiscal/MascaraRegistroSAT.h"

#include <QRegularExpression>

namespace emissor {
namespace {

const QString kMascara = QStringLiteral("********");
// Shorter values could be a code, a price or a number of the document.
constexpr qsizetype kMinAssinatura = 16;
// A CF-e in Base64 is never shorter; shorter fields are codes and messages.
constexpr qsizetype kMinBase64 = 64;

QString mascaraElementos(QString texto) {
    static const QRegularExpression elemento(
        QStringLiteral(R"((<(signAC|codigoDeAtivacao)(?:\s[^>]*)?>)[^<]+(</\2\s*>))"));
    static const QRegularExpression argumento(
        QStringLiteral(R"((\bcodigoDeAtivacao\s*=\s*)[^\s|,;&<]+)"));
    texto.replace(elemento, QStringLiteral("\\1") + kMascara + QStringLiteral("\\3"));
    texto.replace(argumento, QStringLiteral("\\1") + kMascara);
    return texto;
}

// A field that decodes whole from Base64 to a text holding a signAC is re-encoded masked.
QString mascaraBase64(const QString& campo) {
    static const QRegularExpression base64(QStringLiteral(R"(^\s*[A-Za-z0-9+/\r\n]+={0,2}\s*$)"));
    if (campo.size() < kMinBase64 || !base64.match(campo).hasMatch()) return campo;
    const QByteArray limpo = campo.toLatin1().simplified().replace(' ', QByteArray());
    const auto decodificado =
        QByteArray::fromBase64Encoding(limpo, QByteArray::AbortOnBase64DecodingErrors);
    if (!decodificado || !decodificado.decoded.contains("<signAC")) return campo;
    // Latin-1 maps each byte to one character and back, so the CF-e's bytes are kept.
    const QString xml = QString::fromLatin1(decodificado.decoded);
    const QString mascarado = mascaraElementos(xml);
    if (mascarado == xml) return campo;
    return QString::fromLatin1(mascarado.toLatin1().toBase64());
}

}  // namespace

QString MascaraRegistroSAT(const QString& texto, const QString& assinaturaAC) {
    QStringList campos = texto.split(QLatin1Char('|'));
    for (QString& campo : campos) campo = mascaraElementos(mascaraBase64(campo));
    QString t = campos.join(QLatin1Char('|'));
    if (assinaturaAC.size() >= kMinAssinatura) t.replace(assinaturaAC, kMascara);
    return t;
}

}  // namespace emissor
