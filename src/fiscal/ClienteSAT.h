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
    // Cancels the sale whose signed CF-e is given, building the cancellation request from it.
    ResultadoSAT CancelarUltimaVenda(const QByteArray& xmlVendaAssinada);
    ResultadoSAT ConsultarStatusOperacional();
    ResultadoSAT ConsultarSAT();
    ResultadoSAT AtivarSAT(const QString& cnpjContribuinte, int cUF);
    ResultadoSAT AssociarAssinatura(const QString& cnpjs, const QString& assinatura);

    // A fresh session number of up to six digits, not among the last ones used.
    int NovaSessao();

private:
    template <typename Chamada>
    ResultadoSAT chama(const char* funcao, const QString& registro, Chamada&& chamada);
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

// Nanoseconds spent inside the device library's functions by every client of the process, so
// a measurement can tell the program's own share from the device's.
qint64 TempoNaBibliotecaSAT();

struct PedidoCancelamento {
    QByteArray xml;
    QString chaveComPrefixo;  // "CFe" and the 44 digits
};

// The cancellation request of a signed sale: chCanc, the sale's ide (CNPJ, signAC,
// numeroCaixa), emit CNPJ and the customer's document when the sale had one.
Resultado<PedidoCancelamento> MontaXMLCancelamento(const QByteArray& xmlVenda);

}  // namespace emissor
