// The receipt on paper or in a PDF: monospaced lines, page after page.
#include "frame/ContextoAplicacao.h"
#include "frame/GravaLog.h"
#include "sale/ComprovanteVenda.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace emissor {
namespace {

int pontos(double cm, int dpi) { return qRound(dpi * cm / 2.54); }

// Answers the bottom of what it drew.
int desenhaLogotipo(QPainter& p, const QImage& logotipo, bool ajusta, int margem,
                    const QPagedPaintDevice& dispositivo) {
    const int largura = pontos(6, dispositivo.logicalDpiX());
    const int altura = pontos(3, dispositivo.logicalDpiY());
    if (ajusta) {
        p.drawImage(QRect(margem, margem, largura, altura), logotipo);
        return margem + altura;
    }
    // One image pixel per printer dot, cut to the box.
    const QRect parte(0, 0, qMin(logotipo.width(), largura), qMin(logotipo.height(), altura));
    p.drawImage(QPoint(margem, margem), logotipo, parte);
    return margem + parte.height();
}

}  // namespace

Resultado<void> DesenhaComprovante(const QStringList& linhas, QPagedPaintDevice& dispositivo,
                                   const QImage& logotipo, bool ajusta) {
    QPainter p;
    if (!p.begin(&dispositivo))
        return Falha{QStringLiteral("A impressora não iniciou o documento.")};
    QFont fonte = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fonte.setPointSizeF(9);
    p.setFont(fonte);
    const int altura = p.fontMetrics().height();
    const int margem = dispositivo.logicalDpiY() / 3;
    const int fundo = dispositivo.height() - margem;
    int y = margem;
    if (!logotipo.isNull()) y = desenhaLogotipo(p, logotipo, ajusta, margem, dispositivo) + altura;
    for (const QString& l : linhas) {
        if (y + altura > fundo) {
            dispositivo.newPage();
            y = margem;
        }
        // Plain text: what the database holds is drawn as it is, never read as markup.
        p.drawText(margem, y + p.fontMetrics().ascent(), l);
        y += altura;
    }
    p.end();
    return {};
}

Resultado<QString> GravaComprovantePDF(const QStringList& linhas,
                                       const OpcoesImpressaoComprovante& opcoes) {
    const QString pasta = ambiente().pastaDados + QStringLiteral("Comprovantes/");
    if (!QDir().mkpath(pasta))
        return Falha{QStringLiteral("Não foi possível criar a pasta ") + pasta};
    const QString caminho = pasta + QStringLiteral("venda-%1.pdf").arg(opcoes.pedido);
    GravaLog(QStringLiteral("Iniciando impressão do comprovante de venda - pedido %1")
                 .arg(opcoes.pedido));
    {
        QPdfWriter pdf(caminho);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setResolution(300);
        const Resultado<void> r =
            DesenhaComprovante(linhas, pdf, opcoes.logotipo, opcoes.ajustaLogotipo);
        if (!r) return Falha{r.erro()};
    }
    // The writer does not report a failed write: an empty file is a failure.
    if (QFileInfo(caminho).size() == 0)
        return Falha{QStringLiteral("O comprovante em PDF não foi gravado em ") + caminho};
    GravaLog(QStringLiteral("Comprovante de venda gravado em PDF: ") + caminho);
    return caminho;
}

}  // namespace emissor
