// `ImprimeCFe` and the cancellation extract: to the printer the window offers, or to a PDF in
// the data root.
#include "fiscal/ImprimeCFe.h"

#include "config/Configuracoes.h"
#include "fiscal/ArquivoXML.h"
#include "fiscal/EmissaoCFe.h"
#include "fiscal/EnviaExtratoEmail.h"
#include "fiscal/ExtratoCFe.h"
#include "fiscal/InteracaoFiscal.h"
#include "frame/ContextoAplicacao.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPdfWriter>

#include <cmath>

namespace emissor {

// The side margin in mm used when the settings give none: 5 for paper up to 60 mm wide, 4 above
// that.
double MargemLateralMm(double larguraPapelMm) { return larguraPapelMm <= 60 ? 5 : 4; }

PapelExtrato PapelDasConfiguracoes(const TConfiguracoesExtrato& cfg) {
    PapelExtrato p;
    p.esquerdaMm = std::max(0, cfg.margemEsquerda);
    p.direitaMm = std::max(0, cfg.margemDireita);
    p.topoMm = std::max(0, cfg.topo);
    p.fundoMm = std::max(0, cfg.fundo);
    // Widths up to 120 are taken as millimetres; when both side margins are 0, each gets the
    // default side margin.
    if (cfg.largura > 0 && cfg.largura <= 120) {
        p.larguraMm = cfg.largura;
        if (p.esquerdaMm == 0 && p.direitaMm == 0)
            p.esquerdaMm = p.direitaMm = MargemLateralMm(p.larguraMm);
    } else if (cfg.largura > 120) {
        // Larger widths are read as pixels at 96 per inch, with the margins added outside them:
        // 280 gives 280 × 25.4 / 96 ≈ 74.1 mm plus both margins.
        p.larguraMm = cfg.largura * 25.4 / 96 + p.esquerdaMm + p.direitaMm;
        p.margensDaBorda = false;
    }
    // Falls back to the whole default paper when less than 40 mm would be left to print on. A 48
    // mm width with no margins set gets 5 + 5 and leaves 38, so it is dropped.
    if (p.larguraMm - p.esquerdaMm - p.direitaMm < 40)
        p = PapelExtrato{};  // margins eating the paper
    return p;
}

QPageSize PaginaExtrato(const ExtratoCFe& extrato, int dpi) {
    constexpr double kPontosPorMm = 72 / 25.4;
    const double altura = std::min(extrato.alturaMm(dpi), kAlturaMaximaMm);
    // Millimetres are turned into points and rounded up: 80 mm is 226.8 points, so the page is 227
    // wide. The height is capped at kAlturaMaximaMm and gets one point more after rounding.
    return QPageSize(QSize(int(std::ceil(extrato.papel().larguraMm * kPontosPorMm)),
                           int(std::ceil(altura * kPontosPorMm)) + 1),
                     QStringLiteral("Extrato"), QPageSize::ExactMatch);
}

QString CaminhoExtratoPDF(const QString& chave) {
    return ambiente().pastaDados + QStringLiteral("VIz.uvu/Extratos/CFe") + chave +
           QStringLiteral(".pdf");
}

QString CaminhoExtratoCancelamentoPDF(const QString& chaveCancelamento) {
    return ambiente().pastaDados + QStringLiteral("VIz.uvu/Extratos/CFeCanc") + chaveCancelamento +
           QStringLiteral(".pdf");
}

namespace {

Resultado<void> desenhaPDF(const ExtratoCFe& extrato, const QString& caminho) {
    QPdfWriter pdf(caminho);
    // Drawn at 300 dpi on a page exactly the size PaginaExtrato gives, with zero page margins.
    pdf.setResolution(300);
    pdf.setCreator(QStringLiteral("Emissor CF-e"));
    pdf.setTitle((extrato.cancelamento() ? QStringLiteral("Extrato do CF-e-SAT de cancelamento ")
                                         : QStringLiteral("Extrato do CF-e-SAT ")) +
                 extrato.chaveDocumento());
    pdf.setPageLayout(QPageLayout(PaginaExtrato(extrato), QPageLayout::Portrait, QMarginsF()));
    return extrato.desenha(pdf);
}

}  // namespace

// The PDF writer does not report a failed write (a full disk leaves an empty file): the file
// counts only when it holds bytes.
Resultado<void> GravaExtratoPDF(const ExtratoCFe& extrato, const QString& caminho) {
    if (!QDir().mkpath(QFileInfo(caminho).absolutePath()))
        return Falha{QStringLiteral("Não foi possível criar a pasta de ") + caminho};
    const Resultado<void> desenhado = desenhaPDF(extrato, caminho);
    const QFileInfo gravado(caminho);
    // Success needs both a drawing without error and a file holding at least one byte.
    if (desenhado && gravado.size() > 0) return {};
    if (gravado.isFile()) QFile::remove(caminho);  // never a device the path names
    // A drawing error is reported as it is; only a clean drawing that left an empty file gets the
    // full-disk message.
    if (!desenhado) return desenhado;
    return Falha{QStringLiteral("O extrato em PDF não foi gravado em %1 (arquivo vazio; o disco "
                                "pode estar cheio)")
                     .arg(caminho)};
}

namespace {

// Fonts need a QGuiApplication.
bool podeDesenhar() {
    // qobject_cast gives null both when there is no application object and when it is only a
    // QCoreApplication.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return true;
    GravaLog(QStringLiteral("ImprimeCFe: extrato não desenhado (programa sem interface gráfica)"));
    return false;
}

void falha(const QString& erro) {
    GravaLog(QStringLiteral("ImprimeCFe: ") + erro);
    ExibeMensagem(QStringLiteral("Não foi possível imprimir o extrato do CF-e.\r\r") + erro);
}

PapelExtrato papel() { return PapelDasConfiguracoes(configuracoes().extrato); }

// The printer of the fiscal interaction, unless the settings ask for the PDF; the PDF when it
// was not printed. `nome` names the extract in the log.
void entrega(const ExtratoCFe& extrato, const QString& nome) {
    const QString chave = extrato.chaveDocumento();
    bool semImpressora = false;  // the operator expected paper: say where the extract went
    // With gravarPDF set, no printer is tried and semImpressora stays false, so the PDF is written
    // without a box for the operator.
    if (!configuracoes().extrato.gravarPDF) {
        const ResultadoImpressora r = interacaoFiscal().imprimeExtrato(extrato);
        if (r == ResultadoImpressora::Impresso)
            return GravaLog(nome + QStringLiteral(" impresso: ") + chave);
        // When the operator cancels, delivery ends here and no PDF is written in its place.
        if (r == ResultadoImpressora::Cancelado)
            return GravaLog(QStringLiteral("Impressão do ") + nome.toLower() +
                            QStringLiteral(" cancelada pelo operador: ") + chave);
        // Any other answer falls through to the PDF, but only the no-printer answer makes the
        // operator be told where the extract went.
        semImpressora = r == ResultadoImpressora::SemImpressora;
    }
    const QString caminho =
        extrato.cancelamento() ? CaminhoExtratoCancelamentoPDF(chave) : CaminhoExtratoPDF(chave);
    const Resultado<void> gravado = GravaExtratoPDF(extrato, caminho);
    if (gravado) {
        GravaLog(nome + QStringLiteral(" gravado em PDF: ") + caminho);
        if (semImpressora)
            ExibeMensagem(QStringLiteral("O extrato não foi impresso (nenhuma impressora "
                                         "disponível) e foi gravado em:\r\r") +
                          QDir::toNativeSeparators(caminho));
        return;
    }
    GravaLog(QStringLiteral("ImprimeCFe: ") + gravado.erro());
    ExibeMensagem(QStringLiteral("Não foi possível gravar o extrato do CF-e.\r\r") +
                  gravado.erro());
}

}  // namespace

// Writes the sale extract as a PDF without trying the printer and returns its path. Unlike
// ImprimeCFe, it draws no cancellation extract and shows no message box.
Resultado<QString> RegeneraExtratoPDF(const QByteArray& xml) {
    if (!podeDesenhar()) return Falha{QStringLiteral("programa sem interface gráfica")};
    const Resultado<DadosExtrato> lido = LeExtratoCFe(xml);
    if (!lido) return Falha{lido.erro()};
    const TConfiguracoesExtrato& cfg = configuracoes().extrato;
    // modeloImpressao 0 chooses the complete form; any other value chooses the short one.
    const ExtratoCFe extrato(
        *lido, cfg.modeloImpressao == 0 ? FormaExtrato::Completo : FormaExtrato::Resumido, papel());
    const QString caminho = CaminhoExtratoPDF(lido->chave);
    const Resultado<void> gravado = GravaExtratoPDF(extrato, caminho);
    if (!gravado) return Falha{gravado.erro()};
    GravaLog(QStringLiteral("Extrato regenerado do CF-e armazenado: ") + caminho);
    return caminho;
}

// A cancelled sale reprinted: its cancellation extract follows the sale's.
void ImprimeCFe(const QByteArray& xml) {
    if (!podeDesenhar()) return;
    const Resultado<DadosExtrato> lido = LeExtratoCFe(xml);
    if (!lido) return falha(lido.erro());
    const TConfiguracoesExtrato& cfg = configuracoes().extrato;
    entrega(ExtratoCFe(*lido,
                       cfg.modeloImpressao == 0 ? FormaExtrato::Completo : FormaExtrato::Resumido,
                       papel()),
            QStringLiteral("Extrato"));
    // dEmi is read as yyyyMMdd; a date that does not parse makes LocalizaCancelamento return
    // empty, so no cancellation extract follows.
    const QByteArray cancelamento = LocalizaCancelamento(
        lido->chave, QDate::fromString(lido->dEmi, QStringLiteral("yyyyMMdd")));
    // The sale XML is passed again; ImprimeCancelamentoCFe parses it afresh and checks that the
    // keys match.
    if (!cancelamento.isEmpty()) ImprimeCancelamentoCFe(xml, cancelamento);
}

void ImprimeCancelamentoCFe(const QByteArray& xmlVenda, const QByteArray& xmlCancelamento) {
    if (!podeDesenhar()) return;
    const Resultado<DadosExtrato> venda = LeExtratoCFe(xmlVenda);
    if (!venda) return falha(venda.erro());
    const Resultado<DadosExtrato> canc = LeCancelamentoCFe(xmlCancelamento);
    if (!canc) return falha(canc.erro());
    // Refuses a pair whose cancellation names another sale, so a cancellation extract is never
    // printed against the wrong sale.
    if (canc->chaveCancelada != venda->chave)
        return falha(QStringLiteral("O CF-e de cancelamento %1 cancela o CF-e %2, não o %3.")
                         .arg(canc->chave, canc->chaveCancelada, venda->chave));
    entrega(ExtratoCFe(*venda, *canc, papel()), QStringLiteral("Extrato do cancelamento"));
}

DestinoExtrato DestinoDoExtrato() {
    const int metodo = configuracoes().extrato.metodo;
    // metodo 0 prints and 1 sends by e-mail; any other value asks through the fiscal interaction.
    return metodo == 0   ? DestinoExtrato::Imprimir
           : metodo == 1 ? DestinoExtrato::Email
                         : interacaoFiscal().escolheExtrato();
}

void OfereceExtratoCancelamento(BancoDados& banco, qint64 pedido, const QByteArray& xmlVenda,
                                const QByteArray& xmlCancelamento, Andamento& andamento) {
    const DestinoExtrato destino = DestinoDoExtrato();
    // A destination that is neither printing nor e-mail offers nothing.
    if (destino == DestinoExtrato::Imprimir)
        ImprimeCancelamentoCFe(xmlVenda, xmlCancelamento);
    else if (destino == DestinoExtrato::Email)
        EnviaExtratoCancelamentoEmail(banco, xmlVenda, xmlCancelamento,
                                      CompradorDoPedido(banco, pedido), andamento);
}

QByteArray LocalizaCancelamento(const QString& chaveVenda, const QDate& emissao) {
    if (!emissao.isValid() || chaveVenda.isEmpty()) return {};
    // Searches the month of emission and the next one, so a cancellation filed in the following
    // month's folder is found too.
    for (const QDate& mes : {emissao, emissao.addMonths(1)}) {
        const QDir pasta(PastaArquivoCFe(QDateTime(mes, QTime(0, 0)), true));
        for (const QString& nome :
             pasta.entryList({QStringLiteral("AD*.xml")}, QDir::Files, QDir::Name)) {
            QFile f(pasta.filePath(nome));
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QByteArray xml = f.readAll();
            const Resultado<DadosExtrato> c = LeCancelamentoCFe(xml);
            if (c && c->chaveCancelada == chaveVenda) return xml;
        }
    }
    return {};
}

}  // namespace emissor
