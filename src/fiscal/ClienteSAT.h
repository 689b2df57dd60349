#pragma once
// The program's SAT client: one per operation, bound to the maker's library by path.
#include "fiscal/BibliotecaSAT.h"
#include "fiscal/ConfiguraSAT.h"
#include "fiscal/RespostaSAT.h"

#include <QMutex>
#include <QString>
#include <memory>

namespace emissor {

class RegistroEventos;

struct ResultadoSAT {
    RespostaSAT resposta;
    CFeRetornado cfe;     // sale and cancellation, when accepted
    bool aceito = false;  // the code of success and a readable CF-e (when one is due)
    QString erro;         // why not, in the operator's words
};

// What the device says became of a sale or cancellation session.
enum class SituacaoSessao {
    Emitida,      // a CF-e was issued: `resultado` carries it, read back byte for byte
    Recusada,     // the device answered with a refusal: nothing was issued
    Inexistente,  // the device has no such session: the request never reached it
    Desconhecida  // the device could not tell (unreachable, unreadable, not kept)
};

struct SessaoFiscal {
    SituacaoSessao situacao = SituacaoSessao::Desconhecida;
    ResultadoSAT resultado;  // the operation's own answer, when the device kept it
    QString motivo;          // what the device said, for the log and the operator
};

class ClienteSAT {
public:
    // The settings of ConfiguraACBrSAT: library, log, code page, folders and the secrets.
    explicit ClienteSAT(ConfiguracaoSAT configuracao);
    ~ClienteSAT();

    Resultado<void> Inicializar();
    void DesInicializar();
    bool inicializado() const { return m_biblioteca.carregada(); }
    const ConfiguracaoSAT& configuracao() const { return m_p; }

    ResultadoSAT EnviarDadosVenda(const QByteArray& xmlVenda);
    // With the session number recorded before the call, so that an unreadable answer can be
    // asked for again.
    ResultadoSAT EnviarDadosVenda(const QByteArray& xmlVenda, int sessao);
    // Cancels the sale whose signed CF-e is given, building the cancellation request from it.
    ResultadoSAT CancelarUltimaVenda(const QByteArray& xmlVendaAssinada, int sessao = 0);
    ResultadoSAT ConsultarStatusOperacional();
    ResultadoSAT ConsultarSAT();
    ResultadoSAT AtivarSAT(const QString& cnpjContribuinte, int cUF);
    ResultadoSAT AssociarAssinatura(const QString& cnpjs, const QString& assinatura);
    // The answers kept by the device: `resposta.campos` hold them as received (the session
    // they name is the one asked about, not the query's).
    ResultadoSAT ConsultarNumeroSessao(int sessaoConsultada);
    ResultadoSAT ConsultarUltimaSessaoFiscal();
    // What became of the sale or the cancellation sent in `sessao` (SessaoSAT.cpp).
    SessaoFiscal RecuperaVenda(int sessao);
    SessaoFiscal RecuperaCancelamento(int sessao);

    // A fresh session number of up to six digits, not among the last ones used.
    int NovaSessao();

private:
    template <typename Chamada>
    ResultadoSAT chama(const char* funcao, const QString& registro, Chamada&& chamada,
                       int sessao = 0);
    void recebeVenda(ResultadoSAT& r);
    SessaoFiscal recupera(int sessao, int familia, bool salvar, const QString& pasta);
    QByteArray codifica(const QString& texto) const;
    QString decodifica(const QByteArray& bytes) const;
    void grava(const QString& texto);
    bool salva(const QString& pasta, const CFeRetornado& cfe);

    QByteArray codigoAtivacao() const;

    ConfiguracaoSAT m_p;
    BibliotecaSAT m_biblioteca;
    std::shared_ptr<RegistroEventos> m_log;
    QList<int> m_sessoesRecentes;
    QMutex m_trava;
};

// Nanoseconds spent loading and inside the device library by every client of the process, so
// a measurement can tell the program's own share from the device's.
qint64 TempoNaBibliotecaSAT();

struct PedidoCancelamento {
    QByteArray xml;
    QString chaveComPrefixo;  // "CFe" and the 44 digits
};

// The cancellation request of a signed sale: chCanc and the sale's ide (CNPJ, signAC,
// numeroCaixa); emit, dest and total go empty, as the published layout has them.
Resultado<PedidoCancelamento> MontaXMLCancelamento(const QByteArray& xmlVenda);

}  // namespace emissor
