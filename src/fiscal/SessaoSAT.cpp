// What became of a sale or cancellation session whose answer was lost: the device keeps the answers
// of recent sessions (ConsultarNumeroSessao) and of its last sale or cancellation
// (ConsultarUltimaSessaoFiscal). Only its word decides whether a CF-e exists.
#include "fiscal/ClienteSAT.h"

namespace emissor {
namespace {

constexpr int kFamiliaVenda = 6;
constexpr int kFamiliaCancelamento = 7;
constexpr int kSessaoInexistente = 11003;

// The operation's own answer found in a query (codes of `familia`: 6xxxx sale, 7xxxx
// cancellation): issued, refused, or no information.
std::optional<SessaoFiscal> leResposta(const QStringList& campos, int sessao, int familia) {
    SessaoFiscal v;
    v.resultado.resposta = AnalisaRespostaSAT(campos.join(QLatin1Char('|')), sessao);
    const RespostaSAT& r = v.resultado.resposta;
    if (!r.valida || r.codigoDeRetorno / 1000 != familia) return std::nullopt;
    if (r.codigoDeRetorno != familia * 1000) {
        v.situacao = SituacaoSessao::Recusada;
        v.motivo = r.mensagemRetorno;
        return v;
    }
    Resultado<CFeRetornado> cfe = ExtraiCFe(r);
    if (!cfe) return std::nullopt;
    v.situacao = SituacaoSessao::Emitida;
    v.resultado.aceito = true;
    v.resultado.cfe = std::move(cfe).valor();
    return v;
}

}  // namespace

SessaoFiscal ClienteSAT::RecuperaVenda(int sessao) {
    return recupera(sessao, kFamiliaVenda, m_p.salvaVendas, m_p.pastaVendas);
}

SessaoFiscal ClienteSAT::RecuperaCancelamento(int sessao) {
    return recupera(sessao, kFamiliaCancelamento, m_p.salvaCancelamentos, m_p.pastaCancelamentos);
}

SessaoFiscal ClienteSAT::recupera(int sessao, int familia, bool salvar, const QString& pasta) {
    const ResultadoSAT porNumero = ConsultarNumeroSessao(sessao);
    std::optional<SessaoFiscal> venda = leResposta(porNumero.resposta.campos, sessao, familia);
    const bool inexistente =
        porNumero.resposta.valida && porNumero.resposta.codigoDeRetorno == kSessaoInexistente;
    if (!venda) {
        const ResultadoSAT ultima = ConsultarUltimaSessaoFiscal();
        venda = leResposta(ultima.resposta.campos, sessao, familia);
    }
    if (!venda) {
        SessaoFiscal v;
        v.situacao = inexistente ? SituacaoSessao::Inexistente : SituacaoSessao::Desconhecida;
        v.motivo = porNumero.resposta.mensagemRetorno.isEmpty()
                       ? porNumero.erro
                       : porNumero.resposta.mensagemRetorno;
        return v;
    }
    if (venda->situacao == SituacaoSessao::Emitida && salvar) salva(pasta, venda->resultado.cfe);
    return *venda;
}

}  // namespace emissor
