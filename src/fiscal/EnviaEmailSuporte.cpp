/*
 * Builds and sends the support e-mail. EnviaEmailSuporte asks the operator for comments and packs
 * the files gathered by ConteudoSuporte into a 7z archive named after NumeroInstalacao. It then
 * hands EnviaEmail a PedidoEmail with the HTML body from corpo. ConteudoSuporte walks the XML
 * folder and the program folder, and every file goes through acrescenta, which masks the secret
 * keys of INI files before storing the bytes. If the archive cannot be written, the log file is
 * attached in its place, and only an archive that was written is removed after the send.
 */
#include "fiscal/EnviaEmailSuporte.h"

#include "backoffice/EnviaEmail.h"
#include "config/Configuracoes.h"
#include "frame/ContextoAplicacao.h"
#include "frame/GravaLog.h"
#include "frame/Interacao.h"
#include "frame/Relogio.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

namespace emissor {

namespace {

const QString kFonte = QStringLiteral("<FONT FACE=\"Verdana\" SIZE=\"2\">");

// The data folder plus a fixed subfolder, used both as the log's fallback location and as the root
// searched for .log and .ini files.
QString pastaPrograma() { return ambiente().pastaDados + QStringLiteral("VIz.uvu/"); }

QString caminhoLog() {
    // The active log's own path when a registro exists, otherwise CFe.log in the program folder;
    // it becomes the attachment when the archive fails.
    return registro() ? registro()->caminho() : pastaPrograma() + QStringLiteral("CFe.log");
}

void acrescenta(QList<EntradaArquivo>& l, const QString& arquivo, const QString& nome) {
    QFile f(arquivo);
    // A file that cannot be opened is skipped without a message, so the archive simply lacks it.
    if (!f.open(QIODevice::ReadOnly)) return;
    QByteArray dados = f.readAll();
    // Masking is chosen by the extension alone and ignores case, so CONFIG.INI is masked as well
    // as config.ini.
    if (arquivo.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive))
        dados = MascaraSegredosIni(dados);
    // Each entry keeps the file's own modification time, not the time of the send.
    l.append({nome, dados, QFileInfo(arquivo).lastModified()});
}

// Every file under `pasta` whose name matches one of `filtros`, stored under `prefixo`.
void acrescentaPasta(QList<EntradaArquivo>& l, const QString& pasta, const QStringList& filtros,
                     const QString& prefixo) {
    if (pasta.isEmpty()) return;  // never the current folder
    // Subfolders are walked too, and relativeFilePath keeps their path: pasta/a/b.xml is stored as
    // XML/a/b.xml.
    QDirIterator it(pasta, filtros, QDir::Files, QDirIterator::Subdirectories);
    const QDir base(pasta);
    while (it.hasNext()) {
        const QString arquivo = it.next();
        acrescenta(l, arquivo, prefixo + base.relativeFilePath(arquivo));
    }
}

QString corpo(const QString& comentarios) {
    const TEmitente& e = configuracoes().emitente;
    QStringList l;
    // Every text taken from the settings or typed by the operator is HTML-escaped, so a name
    // containing & or < cannot break the markup.
    l << QStringLiteral(
             "<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
             "charset=iso-8859-1\"></HEAD><BODY><FONT FACE=\"Verdana\" "
             "size=\"5\"><I><B>") +
             e.razaoSocial.toHtmlEscaped() + QStringLiteral("</B></I></FONT><HR>");
    l << QStringLiteral("<P>") + kFonte + agora().toString(QStringLiteral("dd/MM/yyyy HH:mm")) +
             QStringLiteral(" - Informações para o suporte técnico</P>");
    l << QStringLiteral("<P>Versão do software: ") + ambiente().linhaVersao.toHtmlEscaped() +
             QStringLiteral("</P>");
    l << QStringLiteral("<P>CNPJ do emitente: ") + e.cnpj.toHtmlEscaped() + QStringLiteral("</P>");
    l << QStringLiteral("<P>Versão do windows: ") + QSysInfo::prettyProductName().toHtmlEscaped() +
             QStringLiteral("</P>");
    // The comments paragraph appears only when the trimmed answer is not empty.
    if (!comentarios.isEmpty())
        l << QStringLiteral("<P>Comentários: ") + comentarios.toHtmlEscaped() +
                 QStringLiteral("</P>");
    l << QStringLiteral("</BODY></HTML>");
    return l.join(QStringLiteral("\r\n"));
}

}  // namespace

QString NumeroInstalacao() {
    // Mixing the data folder into the machine id gives two installations on one machine, in
    // different folders, different numbers.
    const QByteArray origem = QSysInfo::machineUniqueId() + '|' + ambiente().pastaDados.toUtf8();
    const QByteArray h = QCryptographicHash::hash(origem, QCryptographicHash::Sha1);
    // Takes the first four hash bytes as a big-endian unsigned value; the quint8 casts keep bytes
    // above 0x7F from being sign-extended.
    const quint32 n = (quint32(quint8(h[0])) << 24) | (quint32(quint8(h[1])) << 16) |
                      (quint32(quint8(h[2])) << 8) | quint32(quint8(h[3]));
    // Reduced modulo 1000000 and zero-padded to six digits: n = 4294967295 gives 967295, and n =
    // 42 gives 000042.
    return QStringLiteral("%1").arg(n % 1000000, 6, 10, QLatin1Char('0'));
}

QByteArray MascaraSegredosIni(const QByteArray& ini) {
    // Latin-1 keeps every byte as it is, whatever the file's code page.
    QString texto = QString::fromLatin1(ini);
    // Matches, line by line and ignoring case, a line that starts with optional spaces, one of the
    // listed keys and '='. Group 1 keeps the key and the '=', and the value is the rest of the
    // line up to CR or LF.
    static const QRegularExpression segredo(
        QStringLiteral("^(\\s*(?:CodAtivacao|CodVinc|Password|Senha|ChaveConexao|TokenLancamento)"
                       "\\s*=)[^\\r\\n]*"),
        QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    // A line "  Senha = abc" becomes "  Senha =********"; other keys, and lines without '=', are
    // left as they are.
    texto.replace(segredo, QStringLiteral("\\1********"));
    // Since fromLatin1 mapped each byte to one character, toLatin1 gives back the same bytes for
    // every character left unchanged.
    return texto.toLatin1();
}

QList<EntradaArquivo> ConteudoSuporte() {
    QList<EntradaArquivo> l;
    acrescentaPasta(l, ambiente().pastaXML, {QStringLiteral("*.xml")}, QStringLiteral("XML/"));
    // The SAT log is looked for in the folder of the configured library file.
    const QString satLog =
        QFileInfo(configuracoes().sat.dll).absolutePath() + QStringLiteral("/sat.log");
    // The SAT log is taken only when a library path is configured and sat.log exists beside it.
    const bool comSat = !configuracoes().sat.dll.isEmpty() && QFile::exists(satLog);
    if (comSat) acrescenta(l, satLog, QStringLiteral("SAT/sat.log"));
    // When the SAT log is present, only CFe.log is taken from the program folder; otherwise every
    // .log there is taken. The .ini files are taken either way, and the empty prefix puts them at
    // the archive's root.
    acrescentaPasta(
        l, pastaPrograma(),
        {comSat ? QStringLiteral("CFe.log") : QStringLiteral("*.log"), QStringLiteral("*.ini")},
        QString());
    return l;
}

void EnviaEmailSuporte(BancoDados& banco, const QString& destino) {
    const auto resposta = interacao().pedeTexto(
        {QStringLiteral("Enviar e-mail"), QStringLiteral("Comentários:"), {}});
    // Cancel ends before anything is built; an empty answer still sends, just without a comments
    // paragraph.
    if (!resposta) return;
    const QString numero = NumeroInstalacao();
    const QString arquivo =
        ambiente().pastaTemp + QStringLiteral("CFe_") + numero + QStringLiteral(".7z");
    const Resultado<void> criado =
        GravaArquivoCompactado(arquivo, FormatoArquivo::SeteZip, ConteudoSuporte());
    // A failed archive is only logged; the e-mail still goes out, with the log attached instead.
    if (!criado) GravaLog(criado.erro());
    PedidoEmail p;
    p.nomeRemetente = configuracoes().emitente.razaoSocial;
    p.remetente = configuracoes().emitente.email;
    p.destinatarios = destino.toLower().trimmed();
    p.anexos = {criado ? arquivo : caminhoLog()};
    p.mostraSucesso = true;
    p.corpo = corpo(resposta->trimmed());
    p.assunto = QStringLiteral("LOG VIz.uvu - Cliente ") + numero;
    EnviaEmail(banco, p);
    // Only the archive made here is deleted, never the log attached in its place.
    if (criado) QFile::remove(arquivo);
}

}  // namespace emissor
