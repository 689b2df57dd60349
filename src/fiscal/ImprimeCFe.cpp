// `ImprimeCFe`: the extract to the printer the window offers, or to a PDF in the data root.
#include "config/Configuracoes.h"
#include "fiscal/EmissaoCFe.h"
#include "fiscal/ExtratoCFe.h"
#include "fiscal/InteracaoFiscal.h"
#include "frame/ContextoAplicacao.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPdfWriter>

#include <cmath>

namespace emissor {

PapelExtrato PapelDasConfiguracoes(const TConfiguracoesExtrato& cfg) {
    PapelExtrato p;
    p.esquerdaMm = std::max(0, cfg.margemEsquerda);
    p.direitaMm = std::max(0, cfg.margemDireita);
    p.topoMm = std::max(0, cfg.topo);
    p.fundoMm = std::max(0, cfg.fundo);
    if (cfg.largura > 0 && cfg.largura <= 120)
        p.larguraMm = cfg.largura;
    else if (cfg.largura > 120)
        p.larguraMm = cfg.largura * 25.4 / 96 + p.esquerdaMm + p.direitaMm;
    if (p.larguraMm - p.esquerdaMm - p.direitaMm < 40)
        p = PapelExtrato{};  // margins eating the paper
    return p;
}

QPageSize PaginaExtrato(const ExtratoCFe& extrato) {
    constexpr double kPontosPorMm = 72 / 25.4;
    const double altura = std::min(extrato.alturaMm(), kAlturaMaximaMm);
    return QPageSize(QSize(int(std::ceil(extrato.papel().larguraMm * kPontosPorMm)),
                           int(std::ceil(altura * kPontosPorMm)) + 1),
                     QStringLiteral("Extrato"), QPageSize::ExactMatch);
}

QString CaminhoExtratoPDF(const QString& chave) {
    return ambiente().pastaDados + QStringLiteral("VIz.uvu/Extratos/CFe") + chave +
           QStringLiteral(".pdf");
}

Resultado<void> GravaExtratoPDF(const ExtratoCFe& extrato, const QString& caminho) {
    if (!QDir().mkpath(QFileInfo(caminho).absolutePath()))
        return Falha{QStringLiteral("Não foi possível criar a pasta de ") + caminho};
    QPdfWriter pdf(caminho);
    pdf.setResolution(300);
    pdf.setCreator(QStringLiteral("Emissor CF-e"));
    pdf.setTitle(QStringLiteral("Extrato do CF-e-SAT ") + extrato.dados().chave);
    pdf.setPageLayout(QPageLayout(PaginaExtrato(extrato), QPageLayout::Portrait, QMarginsF()));
    return extrato.desenha(pdf);
}

void ImprimeCFe(const QByteArray& xml) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {  // fonts need one
        GravaLog(
            QStringLiteral("ImprimeCFe: extrato não desenhado (programa sem interface gráfica)"));
        return;
    }
    const Resultado<DadosExtrato> lido = LeExtratoCFe(xml);
    if (!lido) {
        GravaLog(QStringLiteral("ImprimeCFe: ") + lido.erro());
        ExibeMensagem(QStringLiteral("Não foi possível imprimir o extrato do CF-e.\r\r") +
                      lido.erro());
        return;
    }
    const DadosExtrato& dados = *lido;
    const TConfiguracoesExtrato& cfg = configuracoes().extrato;
    const ExtratoCFe extrato(
        dados, cfg.modeloImpressao == 0 ? FormaExtrato::Completo : FormaExtrato::Resumido,
        PapelDasConfiguracoes(cfg));
    bool semImpressora = false;  // the operator expected paper: say where the extract went
    // The printer of the fiscal interaction, unless the settings ask for the PDF.
    if (!cfg.gravarPDF) {
        const ResultadoImpressora r = interacaoFiscal().imprimeExtrato(extrato);
        if (r == ResultadoImpressora::Impresso)
            return GravaLog(QStringLiteral("Extrato impresso: ") + dados.chave);
        if (r == ResultadoImpressora::Cancelado)
            return GravaLog(QStringLiteral("Impressão do extrato cancelada pelo operador: ") +
                            dados.chave);
        semImpressora = r == ResultadoImpressora::SemImpressora;
    }
    const QString caminho = CaminhoExtratoPDF(dados.chave);
    const Resultado<void> gravado = GravaExtratoPDF(extrato, caminho);
    if (gravado) {
        GravaLog(QStringLiteral("Extrato gravado em PDF: ") + caminho);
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

}  // namespace emissor
