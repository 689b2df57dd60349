/*
 * E-mails a CF-e extract to the buyer as HTML, with an optional PDF. Both public senders follow
 * the same order. They read the XML, and for a cancellation also check that it cancels the given
 * sale. They then ask for the address, starting from the buyer's proposed one, and fill a
 * MensagemExtrato with the PDF path, the body built by corpo and the subject. envia sends that
 * message under a busy cursor, removes the PDF and tells the operator whether it went. A read
 * failure is shown through falhaLeitura, and nothing is then asked or sent.
 */
#include "fiscal/EnviaExtratoEmail.h"

#include "backoffice/EnviaEmail.h"
#include "config/Configuracoes.h"
#include "fiscal/EmissaoCFe.h"
#include "frame/ContextoAplicacao.h"
#include "frame/DecimalExato.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"
#include "frame/Interacao.h"

#include <QFile>
#include <QGuiApplication>

namespace emissor {

namespace {

const QString kCabeca = QStringLiteral(
    "<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
    "charset=iso-8859-1\"></HEAD><BODY>");
const QString kFonte = QStringLiteral("<FONT FACE=\"Verdana\" SIZE=\"2\">");

// HTML escaping, applied to every text taken from the document or the store.
QString h(const QString& t) { return t.toHtmlEscaped(); }

// Text that parses as DecimalExato is shown in the currency format without the "R$ " prefix:
// "1234.5" gives "1.234,50", and -1.5 gives "-R$ 1,50" and then "-1,50". Text that does not parse
// is only escaped.
QString semSimbolo(const QString& valor) {
    const std::optional<DecimalExato> d = DecimalExato::deTexto(valor);
    return d ? FormataMoeda(*d).remove(QStringLiteral("R$ ")) : h(valor);
}

// The default end closes only the cell; the row's last cell passes "</TD></TR>" to close the row
// as well.
QString celula(const QString& texto, const QString& fim = QStringLiteral("</TD>")) {
    return QStringLiteral("<TD>") + kFonte + texto + fim;
}

QStringList itens(const DadosExtrato& d) {
    QStringList l;
    for (const ItemExtrato& i : d.itens) {
        // Each item becomes one row of five cells, in the order of the headings: code,
        // description, quantity, unit value and total. Only the two values are reformatted.
        l << QStringLiteral("<TR>") + celula(h(i.cProd)) << celula(h(i.xProd)) << celula(h(i.qCom))
          << celula(semSimbolo(i.vUnCom))
          << celula(semSimbolo(i.vProd), QStringLiteral("</TD></TR>"));
    }
    return l;
}

QStringList mensagemFinalDoArquivo() {
    // A missing or unreadable file gives no closing message at all.
    QFile f(ambiente().pastaDados + QStringLiteral("VIz.uvu/ExtratoMensagemFinal.txt"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    // Splits on LF only; the CR left by CRLF files is removed by trimmed when corpo uses the
    // lines.
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
}

std::optional<QString> pedeEndereco(const QString& proposto) {
    QString endereco = proposto.trimmed();
    // Loops until a valid address, a cancel or an empty answer. Each retry proposes the last typed
    // text, lowercased and trimmed.
    for (;;) {
        const auto r = interacao().pedeTexto(
            {QStringLiteral("Envio de extrato (cupom) por e-mail"),
             QStringLiteral("Informe o endereço de e-mail para envio:"), endereco});
        // An empty answer ends as Cancel does: an unattended run answers empty, for ever.
        if (!r || r->trimmed().isEmpty()) return std::nullopt;
        endereco = r->toLower().trimmed();
        if (ValidaEnderecoEmail(endereco, true)) return endereco;
    }
}

TConfiguracoesExtrato const& cfgExtrato() { return configuracoes().extrato; }

FormaExtrato formaConfigurada() {
    // A modeloImpressao of 0 selects the complete extract; any other value selects the summary.
    return cfgExtrato().modeloImpressao == 0 ? FormaExtrato::Completo : FormaExtrato::Resumido;
}

// The extract's PDF in the temporary folder (deleted after the send); empty without fonts.
template <typename... Dados>
QString pdfTemporario(const QString& nome, const Dados&... dados) {
    // Checked before the extract is built, so outside a GUI application no PDF work happens and
    // the caller sends without an attachment.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
    // The variadic data come first, then the paper from the extract settings: the sale passes
    // (dados, forma) and the cancellation passes (venda, canc).
    const ExtratoCFe extrato(dados..., PapelDasConfiguracoes(cfgExtrato()));
    const QString caminho = ambiente().pastaTemp + nome + QStringLiteral(".pdf");
    const Resultado<void> gravado = GravaExtratoPDF(extrato, caminho);
    if (gravado) return caminho;
    // A failed PDF is logged and an empty path is returned, so the e-mail still goes out without
    // the attachment.
    GravaLog(QStringLiteral("EnviaExtratoEmail: extrato em PDF não gravado: ") + gravado.erro());
    return {};
}

struct MensagemExtrato {
    QString pdf;
    QString corpo;
    QString assunto;
    QString documento;  // "do CF-e", in the closing box
};

void envia(BancoDados& banco, const MensagemExtrato& m, const CompradorExtrato& comprador,
           const QString& endereco, Andamento& andamento) {
    bool enviado = false;
    {
        // The cursor's scope covers only the send, so the cursor is restored before the result box
        // appears.
        CursorOcupado cursor(andamento);
        PedidoEmail p;
        p.destinatarios = endereco;
        p.lkCliente = comprador.lkCliente;
        if (!m.pdf.isEmpty()) p.anexos = {m.pdf};
        p.apagaAnexos = true;  // the PDF made for this e-mail only
        p.corpo = m.corpo;
        p.assunto = m.assunto;
        enviado = EnviaEmail(banco, p);
    }
    if (!m.pdf.isEmpty()) QFile::remove(m.pdf);  // not left behind when the send never began
    if (enviado) andamento.detalhe(QStringLiteral("E-mail enviado!"));
    // The result is shown both ways; a failure carries the ERRO caption.
    ExibeMensagem(QStringLiteral("O extrato %1 %2 enviado para o e-mail %3")
                      .arg(m.documento, enviado ? QStringLiteral("foi") : QStringLiteral("não foi"),
                           endereco),
                  enviado ? QString() : QStringLiteral("ERRO"));
}

// Always returns false; callers discard the value after the message is shown.
bool falhaLeitura(const QString& erro) {
    ExibeMensagem(QStringLiteral("Não foi possível ler o CF-e para o envio do extrato.\r\r") + erro,
                  QStringLiteral("ERRO"));
    return false;
}

}  // namespace

namespace {

// Joins dEmi (yyyyMMdd) and hEmi (HHmmss) and renders them as day/month/year hour:minute; a pair
// that does not parse renders as an empty string.
QString dataHora(const DadosExtrato& d) {
    return QDateTime::fromString(d.dEmi + d.hEmi, QStringLiteral("yyyyMMddHHmmss"))
        .toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

// `canc`: the cancellation of `d`, or null for the sale's own extract.
QString corpo(const DadosExtrato& d, const DadosExtrato* canc, const QStringList& mensagemFinal) {
    const TEmitente& e = configuracoes().emitente;
    QStringList l;
    l << kCabeca + QStringLiteral("<P><FONT FACE=\"Verdana\" size=\"4\"><B>") + h(e.razaoSocial) +
             QStringLiteral("</B></FONT>");
    l << QStringLiteral("<BR>") + kFonte + QStringLiteral("CNPJ: ") + h(e.cnpj) +
             QStringLiteral(" - Inscrição Estadual: ") + h(e.inscEst);
    l << QStringLiteral("<BR>") + h(e.logradouro) + QStringLiteral(", ") + h(e.numero) +
             QStringLiteral(" - ") + h(e.bairro) + QStringLiteral(" - ") + h(e.cidade) +
             QLatin1Char('/') + h(e.estado) + QStringLiteral("</P>");
    // The heading is chosen by whether a cancellation was passed; everything else about the sale
    // is shared.
    l << (canc ? QStringLiteral("<P>Extrato CF-e de cancelamento - Cupom Fiscal Eletrônico - Via "
                                "Consumidor")
               : QStringLiteral("<P>Extrato CF-e - Cupom Fiscal Eletrônico - Via Consumidor"));
    l << QStringLiteral("<P>CF-e nº ") + h(d.nCFe) + QStringLiteral(" - Emissão: ") + dataHora(d) +
             QStringLiteral("</P>");
    l << QStringLiteral("<P>Chave de acesso: ") + h(d.chave);
    // Only the cancellation body adds the second key and the cancellation's own time.
    if (canc)
        l << QStringLiteral("<BR>Chave de acesso do CF-e de cancelamento: ") + h(canc->chave) +
                 QStringLiteral(" - Cancelamento: ") + dataHora(*canc);
    l << QStringLiteral(
        "</P><P><table CellSpacing=0 CellPadding=3 Border=1 "
        "BgColor=\"antiquewhite\"><TR>");
    const QStringList titulos = {QStringLiteral("Código"), QStringLiteral("Descrição"),
                                 QStringLiteral("Quantidade"), QStringLiteral("Valor unitário"),
                                 QStringLiteral("Valor total")};
    // The last heading also closes the header row.
    for (qsizetype i = 0; i < titulos.size(); ++i)
        l << QStringLiteral("<TH>") + kFonte + titulos[i] +
                 (i + 1 < titulos.size() ? QStringLiteral("</font></TH>")
                                         : QStringLiteral("</font></TH></TR>"));
    l << itens(d);
    l << QStringLiteral("</table></P>");
    // Counts item entries, not the quantities inside them.
    l << QStringLiteral("<P>Quantidade total de ítens: %1").arg(d.itens.size());
    l << QStringLiteral("<BR>Valor total: ") + semSimbolo(d.vCFe) + QStringLiteral("</P>");
    QStringList finais;
    // Blank lines are dropped, and each kept line is trimmed, escaped and ended with <BR>. The
    // paragraph is written only when at least one line remains.
    for (const QString& linha : mensagemFinal)
        if (!linha.trimmed().isEmpty()) finais << h(linha.trimmed()) + QStringLiteral("<BR>");
    if (!finais.isEmpty()) l << QStringLiteral("<P>") << finais << QStringLiteral("</P>");
    l << QStringLiteral("</BODY></HTML>");
    return l.join(QStringLiteral("\r\n"));
}

}  // namespace

QString CorpoExtratoEmail(const DadosExtrato& d, const QStringList& mensagemFinal) {
    return corpo(d, nullptr, mensagemFinal);
}

QString CorpoExtratoCancelamentoEmail(const DadosExtrato& venda, const DadosExtrato& cancelamento,
                                      const QStringList& mensagemFinal) {
    return corpo(venda, &cancelamento, mensagemFinal);
}

// On a database error, returns an empty e-mail and lkCliente 0, so the address box opens empty.
CompradorExtrato CompradorDoPedido(BancoDados& banco, qint64 pedido) {
    try {
        const TDadosDestinatario d = ContatoClienteDoPedido(banco, pedido);
        return {d.Email, d.LkCli};
    } catch (const ErroBanco& e) {
        GravaLog(QStringLiteral("Erro ao ler o cliente do pedido %1 para o envio do extrato: ")
                     .arg(pedido) +
                 e.texto());
        ExibeErro(e.texto());
        return {};
    }
}

void EnviaExtratoEmail(BancoDados& banco, const QByteArray& xml, const CompradorExtrato& comprador,
                       Andamento& andamento) {
    const Resultado<DadosExtrato> dados = LeExtratoCFe(xml);
    // A read failure stops here, before any address is asked for.
    if (!dados) return (void)falhaLeitura(dados.erro());
    const std::optional<QString> endereco = pedeEndereco(comprador.email);
    if (!endereco) return;
    // The PDF is named CFe plus the key; it is made only after the address is accepted, so a
    // cancel leaves no file behind.
    const MensagemExtrato m{
        pdfTemporario(QStringLiteral("CFe") + dados->chave, *dados, formaConfigurada()),
        CorpoExtratoEmail(*dados, mensagemFinalDoArquivo()),
        QStringLiteral("Cupom Fiscal Eletrônico ") + dados->nCFe, QStringLiteral("do CF-e")};
    envia(banco, m, comprador, *endereco, andamento);
}

void EnviaExtratoCancelamentoEmail(BancoDados& banco, const QByteArray& xmlVenda,
                                   const QByteArray& xmlCancelamento,
                                   const CompradorExtrato& comprador, Andamento& andamento) {
    const Resultado<DadosExtrato> venda = LeExtratoCFe(xmlVenda);
    if (!venda) return (void)falhaLeitura(venda.erro());
    const Resultado<DadosExtrato> canc = LeCancelamentoCFe(xmlCancelamento);
    if (!canc) return (void)falhaLeitura(canc.erro());
    // A cancellation whose chaveCancelada differs from the sale's key is refused as a read
    // failure, before any address is asked for.
    if (canc->chaveCancelada != venda->chave)
        return (void)falhaLeitura(
            QStringLiteral("O CF-e de cancelamento %1 cancela o CF-e %2, não o %3.")
                .arg(canc->chave, canc->chaveCancelada, venda->chave));
    const std::optional<QString> endereco = pedeEndereco(comprador.email);
    if (!endereco) return;
    const MensagemExtrato m{
        pdfTemporario(QStringLiteral("CFeCanc") + canc->chave, *venda, *canc),
        CorpoExtratoCancelamentoEmail(*venda, *canc, mensagemFinalDoArquivo()),
        QStringLiteral("Cancelamento do Cupom Fiscal Eletrônico ") + venda->nCFe,
        QStringLiteral("do cancelamento do CF-e")};
    envia(banco, m, comprador, *endereco, andamento);
}

}  // namespace emissor
