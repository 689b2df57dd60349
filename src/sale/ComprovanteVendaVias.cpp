// Printing a stored sale's receipt: the observations edited first, then one print job per copy.
#include "frame/ConsultasLoja.h"
#include "frame/GravaLog.h"
#include "frame/Interacao.h"
#include "sale/CaixasVenda.h"
#include "sale/ComprovanteVenda.h"
#include "sale/InteracaoVenda.h"
#include "sale/Logotipo.h"

#include <QRegularExpression>

namespace emissor {
namespace {

QString quebrasLF(const QString& texto) {
    QString t = texto;
    return t.replace(QRegularExpression(QStringLiteral("\r\n|\r")), QStringLiteral("\n"));
}

// The stored observations and the store's template; what the cashier confirms is stored before
// printing (and stays even when printing is then cancelled).
void editaObservacoes(BancoDados& banco, qint64 pedido, DadosComprovante& d) {
    QString proposta = d.obs;
    const QString modelo = LeTextoArquivo(banco, QStringLiteral("CprMemo"));
    if (!modelo.isEmpty()) proposta += QStringLiteral("\n\n") + modelo;
    const std::optional<QString> editado =
        interacaoVenda().EditaTexto({QStringLiteral("Impressão do comprovante de venda"),
                                     QStringLiteral("Observações"), quebrasLF(proposta).trimmed()});
    if (!editado) return;
    // The back-office's memos break lines the Windows way.
    const QString obs =
        quebrasLF(editado->trimmed()).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    Transacao t(banco);
    banco.executa(QStringLiteral("update tabest3a set obs=:pOBS where controle=:pPedido"),
                  {{QStringLiteral("pOBS"), obs}, {QStringLiteral("pPedido"), pedido}});
    t.confirma();
    d.obs = obs;
}

QImage leLogotipo(BancoDados& banco) {
    const Resultado<QImage> imagem = LeLogotipo(banco);
    if (!imagem) GravaLog(QStringLiteral("Logotipo do comprovante de venda ilegível"));
    return imagem ? *imagem : QImage();
}

// No: the paper is still coming; the question comes back (without the old 5-second pause).
bool viaConcluida(int via, int copias) {
    const QString texto =
        QStringLiteral("A impressão da via %1 de %2 foi concluída?").arg(via).arg(copias);
    for (;;) {
        const int r = caixas::PerguntaSimNaoCancelar(texto);
        if (r == mrSim) return true;
        if (r == mrCancelar) return false;
    }
}

Resultado<QString> imprimeVias(const QStringList& linhas, OpcoesImpressaoComprovante imp,
                               bool pedeConfirmacao) {
    QString impressora;
    for (int via = 1; via <= imp.copias; ++via) {
        if (via > 1 && pedeConfirmacao && !viaConcluida(via - 1, imp.copias)) break;
        imp.via = via;
        const Resultado<DestinoComprovante> r = interacaoVenda().imprimeComprovante(linhas, imp);
        if (!r) return Falha{r.erro()};
        if (r->cancelado)
            return Falha{QStringLiteral("A impressão do comprovante de venda foi cancelada.")};
        // Every copy of a PDF would be the same file.
        if (!r->caminhoPDF.isEmpty()) return r->caminhoPDF;
        // The next copies go where the first went, without the print dialog again.
        impressora = imp.impressora = r->impressora;
        imp.selecionaImpressora = false;
    }
    return impressora;
}

}  // namespace

bool ConfirmaTamanhoPapel(double alturaCm) {
    return alturaCm > 15 ||
           caixas::PerguntaSim(QStringLiteral("O tamanho do papel na impressora pode ser pequeno "
                                              "para essa impressão. Deseja continuar?"));
}

Resultado<QString> ImprimeComprovanteVenda(BancoDados& banco, qint64 pedido,
                                           const OpcoesComprovante& opcoes,
                                           const QString& nomeFantasia) {
    try {
        const Resultado<DadosComprovante> lidos = LeComprovanteVenda(banco, pedido, nomeFantasia);
        if (!lidos) return Falha{lidos.erro()};
        DadosComprovante dados = *lidos;
        if (opcoes.impMemo) editaObservacoes(banco, pedido, dados);
        OpcoesImpressaoComprovante imp;
        imp.pedido = pedido;
        imp.copias = qMax(1, opcoes.copias);
        imp.selecionaImpressora = opcoes.selecionaImpressora;
        imp.ajustaLogotipo = opcoes.ajustaLogotipo;
        if (opcoes.imprimeLogo) imp.logotipo = leLogotipo(banco);
        return imprimeVias(TextoComprovanteVenda(dados, opcoes), imp,
                           opcoes.pedeConfirmacaoEntreVias);
    } catch (const ErroBanco& e) {
        return Falha{e.texto()};
    }
}

}  // namespace emissor
