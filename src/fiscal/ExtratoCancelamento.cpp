// The cancellation extract: the store, the cancellation's number, then one block for the
// cancelled sale and one for the cancellation CF-e, each with its key, barcode and QR code.
#include "fiscal/ExtratoCFe.h"
#include "fiscal/PincelExtrato.h"

namespace emissor {

using namespace extrato;

void ExtratoCFe::desenhaCancelamento(Pincel& p) const {
    const DadosExtrato& venda = m_dados;
    const DadosExtrato& canc = m_cancelamento;
    DesenhaCabecalho(p, canc);
    DesenhaTitulo(p, canc, QStringLiteral("CANCELAMENTO"));
    p.texto(QStringLiteral("DADOS DO CUPOM FISCAL ELETRÔNICO CANCELADO"), kFonte, true,
            Qt::AlignHCenter);
    p.texto(LinhaConsumidor(venda));
    p.par(QStringLiteral("TOTAL R$"), moeda(venda.vCFe), true, kFonteTitulo);
    p.espaco(10);
    DesenhaIdentificacaoSAT(p, venda);
    p.linha();
    p.texto(QStringLiteral("DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO"), kFonte, true,
            Qt::AlignHCenter);
    DesenhaIdentificacaoSAT(p, canc);
    DesenhaLinhaAplicativo(p);
}

}  // namespace emissor
