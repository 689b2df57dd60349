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

QString h(const QString& t) { return t.toHtmlEscaped(); }

QString semSimbolo(const QString& valor) {
    const std::optional<DecimalExato> d = DecimalExato::deTexto(valor);
    return d ? FormataMoeda(*d).remove(QStringLiteral("R$ ")) : h(valor);
}

QString celula(const QString& texto, const QString& fim = QStringLiteral("</TD>")) {
    return QStringLiteral("<TD>") + kFonte + texto + fim;
}

QStringList itens(const DadosExtrato& d) {
    QStringList l;
    for (const ItemExtrato& i : d.itens) {
        l << QStringLiteral("<TR>") + celula(h(i.cProd)) << celula(h(i.xProd)) << celula(h(i.qCom))
          << celula(semSimbolo(i.vUnCom))
          << celula(semSimbolo(i.vProd), QStringLiteral("</TD></TR>"));
    }
    return l;
}

QStringList mensagemFinalDoArquivo() {
    QFile f(ambiente().pastaDados + QStringLiteral("VIz.uvu/ExtratoMensagemFinal.txt"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
}

std::optional<QString> pedeEndereco(const QString& proposto) {
    QString endereco = proposto.trimmed();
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

// The extract's PDF in the temporary folder (deleted after the send); empty without fonts.
QString pdfTemporario(const QByteArray& xml, const DadosExtrato& dados) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
    const TConfiguracoesExtrato& cfg = configuracoes().extrato;
    const ExtratoCFe extrato(
        dados, cfg.modeloImpressao == 0 ? FormaExtrato::Completo : FormaExtrato::Resumido,
        PapelDasConfiguracoes(cfg));
    const QString caminho =
        ambiente().pastaTemp + QStringLiteral("CFe") + dados.chave + QStringLiteral(".pdf");
    const Resultado<void> gravado = GravaExtratoPDF(extrato, caminho);
    if (gravado) return caminho;
    GravaLog(QStringLiteral("EnviaExtratoEmail: extrato em PDF não gravado (%1 bytes de XML): ")
                 .arg(xml.size()) +
             gravado.erro());
    return {};
}

}  // namespace

QString CorpoExtratoEmail(const DadosExtrato& d, const QStringList& mensagemFinal) {
    const TEmitente& e = configuracoes().emitente;
    const QDateTime emissao =
        QDateTime::fromString(d.dEmi + d.hEmi, QStringLiteral("yyyyMMddHHmmss"));
    QStringList l;
    l << kCabeca + QStringLiteral("<P><FONT FACE=\"Verdana\" size=\"4\"><B>") + h(e.razaoSocial) +
             QStringLiteral("</B></FONT>");
    l << QStringLiteral("<BR>") + kFonte + QStringLiteral("CNPJ: ") + h(e.cnpj) +
             QStringLiteral(" - Inscrição Estadual: ") + h(e.inscEst);
    l << QStringLiteral("<BR>") + h(e.logradouro) + QStringLiteral(", ") + h(e.numero) +
             QStringLiteral(" - ") + h(e.bairro) + QStringLiteral(" - ") + h(e.cidade) +
             QLatin1Char('/') + h(e.estado) + QStringLiteral("</P>");
    l << QStringLiteral("<P>Extrato CF-e - Cupom Fiscal Eletrônico - Via Consumidor");
    l << QStringLiteral("<P>CF-e nº ") + h(d.nCFe) + QStringLiteral(" - Emissão: ") +
             emissao.toString(QStringLiteral("dd/MM/yyyy HH:mm")) + QStringLiteral("</P>");
    l << QStringLiteral("<P>Chave de acesso: ") + h(d.chave);
    l << QStringLiteral(
        "</P><P><table CellSpacing=0 CellPadding=3 Border=1 "
        "BgColor=\"antiquewhite\"><TR>");
    const QStringList titulos = {QStringLiteral("Código"), QStringLiteral("Descrição"),
                                 QStringLiteral("Quantidade"), QStringLiteral("Valor unitário"),
                                 QStringLiteral("Valor total")};
    for (qsizetype i = 0; i < titulos.size(); ++i)
        l << QStringLiteral("<TH>") + kFonte + titulos[i] +
                 (i + 1 < titulos.size() ? QStringLiteral("</font></TH>")
                                         : QStringLiteral("</font></TH></TR>"));
    l << itens(d);
    l << QStringLiteral("</table></P>");
    l << QStringLiteral("<P>Quantidade total de ítens: %1").arg(d.itens.size());
    l << QStringLiteral("<BR>Valor total: ") + semSimbolo(d.vCFe) + QStringLiteral("</P>");
    QStringList finais;
    for (const QString& linha : mensagemFinal)
        if (!linha.trimmed().isEmpty()) finais << h(linha.trimmed()) + QStringLiteral("<BR>");
    if (!finais.isEmpty()) l << QStringLiteral("<P>") << finais << QStringLiteral("</P>");
    l << QStringLiteral("</BODY></HTML>");
    return l.join(QStringLiteral("\r\n"));
}

void EnviaExtratoEmail(BancoDados& banco, const QByteArray& xml, const CompradorExtrato& comprador,
                       Andamento& andamento) {
    const Resultado<DadosExtrato> dados = LeExtratoCFe(xml);
    if (!dados) {
        ExibeMensagem(QStringLiteral("Não foi possível ler o CF-e para o envio do extrato.\r\r") +
                          dados.erro(),
                      QStringLiteral("ERRO"));
        return;
    }
    const std::optional<QString> endereco = pedeEndereco(comprador.email);
    if (!endereco) return;
    bool enviado = false;
    {
        CursorOcupado cursor(andamento);
        PedidoEmail p;
        p.destinatarios = *endereco;
        p.lkCliente = comprador.lkCliente;
        const QString pdf = pdfTemporario(xml, *dados);
        if (!pdf.isEmpty()) p.anexos = {pdf};
        p.apagaAnexos = true;  // the PDF made for this e-mail only
        p.corpo = CorpoExtratoEmail(*dados, mensagemFinalDoArquivo());
        p.assunto = QStringLiteral("Cupom Fiscal Eletrônico ") + dados->nCFe;
        enviado = EnviaEmail(banco, p);
    }
    if (enviado) andamento.detalhe(QStringLiteral("E-mail enviado!"));
    ExibeMensagem(QStringLiteral("O extrato do CF-e %1 enviado para o e-mail %2")
                      .arg(enviado ? QStringLiteral("foi") : QStringLiteral("não foi"), *endereco),
                  enviado ? QString() : QStringLiteral("ERRO"));
}

}  // namespace emissor
