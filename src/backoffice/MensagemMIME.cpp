/*
 * Builds the raw bytes of a TEmail. Headers come first, then a body that is plain text or a
 * multipart/alternative of text and HTML. The HTML is wrapped with its inline images in
 * multipart/related, and everything is wrapped in multipart/mixed when files are attached. An
 * unreadable attachment aborts the build with its error. Building also writes a start line and one
 * line per recipient to the e-mail log.
 */
#include "backoffice/MensagemMIME.h"

#include "backoffice/Email.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUuid>

namespace emissor {

namespace {

const QByteArray kCrLf = "\r\n";

// Outside text never adds a header line.
QString semQuebras(QString t) {
    // Each CR and LF becomes a space, so "a\r\nb" turns into "a  b" and cannot start a new header
    // line.
    t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

// Allows printable ASCII only, and refuses "=?" so that literal text never reads as an
// encoded-word.
bool asciiImprimivel(const QString& t) {
    for (QChar c : t)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) return false;
    return !t.contains(QLatin1String("=?"));
}

QByteArray base64EmLinhas(const QByteArray& dados) {
    const QByteArray b64 = dados.toBase64();
    QByteArray saida;
    // Produces base64 lines of 76 characters, each ending in CRLF; the last line may be shorter.
    for (qsizetype i = 0; i < b64.size(); i += 76) saida += b64.mid(i, 76) + kCrLf;
    return saida;
}

QByteArray endereco(const TEmailAddress& a) {
    const QByteArray email = semQuebras(a.Email.trimmed()).toUtf8();
    const QString nome = semQuebras(a.Name.trimmed());
    // Recipients whose name is their own address, as preenche makes them, come out as the bare
    // address.
    if (nome.isEmpty() || nome == a.Email.trimmed()) return email;
    QByteArray exibido;
    if (asciiImprimivel(nome)) {
        QString aspas = nome;
        aspas.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
            .replace(QLatin1Char('"'), QLatin1String("\\\""));
        // Backslash and double quote are escaped before quoting: Ana "A" becomes "Ana \"A\"".
        exibido = '"' + aspas.toLatin1() + '"';
    } else {
        exibido = CabecalhoCodificado(nome);
    }
    return exibido + " <" + email + '>';
}

// Creates a fresh UUID on each call, so nested multiparts get distinct boundaries.
QByteArray fronteira() { return "=_VELDAR_" + QUuid::createUuid().toByteArray(QUuid::Id128); }

QByteArray parteTexto(const QString& tipo, const QString& texto) {
    return "Content-Type: " + tipo.toLatin1() + "; charset=UTF-8" + kCrLf +
           "Content-Transfer-Encoding: quoted-printable" + kCrLf + kCrLf +
           QuotedPrintable(texto.toUtf8());
}

QByteArray multiparte(const QByteArray& subtipo, const QList<QByteArray>& partes) {
    const QByteArray f = fronteira();
    QByteArray saida = "Content-Type: multipart/" + subtipo + "; boundary=\"" + f + '"' + kCrLf +
                       kCrLf + "This is a multi-part message in MIME format." + kCrLf;
    // Each part follows CRLF, "--boundary" and CRLF. The closing delimiter adds "--" after the
    // boundary.
    for (const QByteArray& p : partes) saida += kCrLf + "--" + f + kCrLf + p;
    return saida + kCrLf + "--" + f + "--" + kCrLf;
}

Resultado<QByteArray> parteAnexo(const QString& caminho, bool emLinha) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return Falha{
            QStringLiteral("Não foi possível ler o anexo %1: %2").arg(caminho, f.errorString())};
    const QString nome = QFileInfo(caminho).fileName();
    QString tipo = TipoConteudoPorExtensao(nome);
    if (tipo.isEmpty()) tipo = QStringLiteral("application/octet-stream");
    QByteArray p = "Content-Type: " + tipo.toLatin1() + kCrLf +
                   "Content-Transfer-Encoding: base64" + kCrLf +
                   "Content-Disposition: " + (emLinha ? "inline" : "attachment") + "; " +
                   ParametroArquivo(nome) + kCrLf;
    // Inline parts get a Content-ID made from the percent-encoded file name, which the HTML can
    // refer to as cid:name.
    if (emLinha) p += "Content-ID: <" + QUrl::toPercentEncoding(nome) + '>' + kCrLf;
    return p + kCrLf + base64EmLinhas(f.readAll());
}

// text, or text and HTML alternatives; inline attachments beside the HTML.
Resultado<QByteArray> corpo(TEmail& e) {
    // Without HTML the message is a single text/plain part, and any inline attachments are left
    // out.
    if (e.HtmlBody.isEmpty()) return parteTexto(QStringLiteral("text/plain"), e.TextBody);
    QByteArray html = parteTexto(QStringLiteral("text/html"), e.HtmlBody);
    if (!e.InlineAttachments.isEmpty()) {
        QList<QByteArray> relacionadas{html};
        for (const QString& c : e.InlineAttachments) {
            Resultado<QByteArray> p = parteAnexo(c, true);
            if (!p) return p;
            relacionadas.append(*p);
        }
        html = multiparte("related", relacionadas);
    }
    return multiparte("alternative", {parteTexto(QStringLiteral("text/plain"), e.TextBody), html});
}

QByteArray cabecalhos(TEmail& e, const QDateTime& momento) {
    const bool comResposta = !e.ResponderPara.trimmed().isEmpty();
    // A reply-to address, when given, replaces From entirely. When Sender is empty, the original
    // From then becomes the Sender header.
    const TEmailAddress de =
        comResposta ? TEmailAddress{e.ResponderPara, e.ResponderPara} : e.FromEmailAddress;
    const TEmailAddress remetente =
        e.SenderEmailAddress.Email.isEmpty() ? e.FromEmailAddress : e.SenderEmailAddress;
    QByteArray h = "Date: " + momento.toString(Qt::RFC2822Date).toLatin1() + kCrLf;
    h += "From: " + endereco(de) + kCrLf;
    if (remetente.Email.trimmed() != de.Email.trimmed())
        h += "Sender: " + endereco(remetente) + kCrLf;
    QList<QByteArray> para;
    for (const TEmailAddress& a : e.ToEmailAddressList) {
        para.append(endereco(a));
        e.GravaLOGEmail(QStringLiteral("Destinatário: ") + a.Name + QStringLiteral(" <") + a.Email +
                        QLatin1Char('>'));
    }
    h += "To: " + para.join(", ") + kCrLf;
    if (comResposta) h += "Reply-To: " + endereco({e.ResponderPara, e.ResponderPara}) + kCrLf;
    h += "Subject: " + CabecalhoCodificado(semQuebras(e.Subject)) + kCrLf;
    // Everything after the first '@' of From names the Message-ID domain. With no '@' that is
    // empty, and "veldar" is used.
    const QString dominio = de.Email.section(QLatin1Char('@'), 1);
    h += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::Id128) + '@' +
         (dominio.isEmpty() ? QByteArray("veldar") : semQuebras(dominio).toUtf8()) + '>' + kCrLf;
    h += "X-Mailer: VELDAR" + kCrLf + "MIME-Version: 1.0" + kCrLf;
    return h;
}

}  // namespace

QByteArray CabecalhoCodificado(const QString& texto) {
    if (asciiImprimivel(texto)) return texto.toLatin1();
    // Words of at most 45 UTF-8 bytes (60 in base64), never splitting a character.
    QList<QByteArray> palavras;
    QByteArray atual;
    for (qsizetype i = 0; i < texto.size();) {
        // A surrogate pair is taken as one character, so its four UTF-8 bytes stay in one word.
        const qsizetype n = texto.at(i).isHighSurrogate() && i + 1 < texto.size() ? 2 : 1;
        const QByteArray c = texto.mid(i, n).toUtf8();
        // Example: 22 two-byte letters fill 44 bytes; the 23rd would make 46, so it starts the
        // second word.
        if (atual.size() + c.size() > 45) {
            palavras.append(atual);
            atual.clear();
        }
        atual += c;
        i += n;
    }
    if (!atual.isEmpty()) palavras.append(atual);
    QList<QByteArray> codificadas;
    for (const QByteArray& p : palavras) codificadas.append("=?UTF-8?B?" + p.toBase64() + "?=");
    // Words are joined with CRLF plus a space, folding the header over several lines.
    return codificadas.join("\r\n ");
}

QByteArray QuotedPrintable(const QByteArray& utf8) {
    QByteArray normal = utf8;
    // Every line end is first normalised to LF, and each becomes CRLF again on output.
    normal.replace("\r\n", "\n").replace('\r', '\n');
    QByteArray saida;
    for (const QByteArray& linha : normal.split('\n')) {
        int coluna = 0;
        for (qsizetype i = 0; i < linha.size(); ++i) {
            const auto c = static_cast<unsigned char>(linha.at(i));
            const bool ultimo = i == linha.size() - 1;
            QByteArray sinal;
            // A space or tab is written literally except as the last byte of a line, where it
            // becomes =20 or =09.
            if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !ultimo))
                sinal = QByteArray(1, char(c));
            else
                sinal = '=' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
            // A soft break "=" CRLF goes in before a token would pass column 75. With the '=', no
            // line is longer than 76.
            if (coluna + sinal.size() > 75) {
                saida += "=" + kCrLf;
                coluna = 0;
            }
            saida += sinal;
            coluna += int(sinal.size());
        }
        // Every source line ends in CRLF, including the last, so "a" gives "a\r\n".
        saida += kCrLf;
    }
    return saida;
}

QByteArray ParametroArquivo(const QString& nome) {
    const QString limpo = semQuebras(nome);
    // Quotes and backslashes also force the RFC 2231 form, so the quoted form never needs
    // escaping.
    if (asciiImprimivel(limpo) && !limpo.contains(QLatin1Char('"')) &&
        !limpo.contains(QLatin1Char('\\')))
        return "filename=\"" + limpo.toLatin1() + '"';
    return "filename*=UTF-8''" + QUrl::toPercentEncoding(limpo);
}

QString TipoConteudoPorExtensao(const QString& arquivo) {
    const QString ext = QFileInfo(arquivo).suffix().toLower();
    if (ext == QLatin1String("gif")) return QStringLiteral("image/gif");
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpe") || ext == QLatin1String("jpeg"))
        return QStringLiteral("image/jpeg");
    if (ext == QLatin1String("htm") || ext == QLatin1String("html"))
        return QStringLiteral("text/html");
    if (ext == QLatin1String("bmp")) return QStringLiteral("image/bmp");
    // The documents this program attaches, so that mail readers open them.
    if (ext == QLatin1String("pdf")) return QStringLiteral("application/pdf");
    if (ext == QLatin1String("zip")) return QStringLiteral("application/zip");
    if (ext == QLatin1String("xml")) return QStringLiteral("application/xml");
    // Any other extension gives an empty result, and parteAnexo then uses
    // application/octet-stream.
    return {};
}

Resultado<QByteArray> MontaMensagem(TEmail& email, const QDateTime& momento) {
    email.GravaLOGEmail(QStringLiteral("Iniciando envio de e-mail"));
    const QByteArray h = cabecalhos(email, momento);
    Resultado<QByteArray> c = corpo(email);
    if (!c) return c;
    // With no file attachments the body is the top-level part, with no mixed wrapper.
    if (email.FileAttachments.isEmpty()) return h + *c;
    QList<QByteArray> partes{*c};
    for (const QString& caminho : email.FileAttachments) {
        Resultado<QByteArray> p = parteAnexo(caminho, false);
        if (!p) return p;
        partes.append(*p);
    }
    return h + multiparte("mixed", partes);
}

}  // namespace emissor
