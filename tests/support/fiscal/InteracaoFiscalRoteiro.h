#pragma once
// The scripted fiscal dialogs of the tests: the customer-address dialog and the extract choice
// answer from queues (an unqueued one fails the test), the printer answers what the test
// says (PDF only by default, as unattended), folders opened and settings screens asked are
// recorded.
#include "fiscal/InteracaoFiscal.h"

#include <QList>
#include <QMutex>
#include <QStringList>
#include <functional>
#include <memory>

namespace emissor::teste {

class InteracaoFiscalRoteiro : public InteracaoFiscal {
public:
    // What the operator does in the next address dialog: the action edits the record and
    // answers whether the address was confirmed; atualizaCadastro is the dialog's check box.
    void esperaEndereco(std::function<bool(TDadosDestinatario&)> acao,
                        bool atualizaCadastro = false);
    void esperaExtrato(DestinoExtrato destino);
    using Impressora = std::function<ResultadoImpressora(const ExtratoCFe&)>;
    void defineImpressora(Impressora impressora);
    // The next save dialog's answer (nothing: cancelled).
    void esperaArquivoSalvar(std::optional<QString> caminho);

    EnderecoRespondido completaEnderecoCliente(const TDadosDestinatario& destinatario) override;
    DestinoExtrato escolheExtrato() override;
    ResultadoImpressora imprimeExtrato(const ExtratoCFe& extrato) override;
    void abrePasta(const QString& pasta) override;
    std::optional<QString> escolheArquivoSalvar(const QString& nomeProposto) override;
    bool abreTelaConfiguracoes() override;

    QStringList pedidosEndereco() const;  // the customers' names
    int extratosEscolhidos() const;
    QStringList pastasAbertas() const;
    QStringList nomesPropostos() const;  // of the save dialogs shown
    int telasConfiguracoes() const;
    QStringList falhas() const;
    // Nothing unexpected and every queued answer used; the reason goes to the test output.
    bool verificaSemPendencias() const;

private:
    void registraFalha(const QString& falha);

    mutable QMutex m_trava;
    QList<std::pair<std::function<bool(TDadosDestinatario&)>, bool>> m_enderecos;
    QList<DestinoExtrato> m_extratos;
    Impressora m_impressora;
    QStringList m_pedidosEndereco;
    int m_extratosEscolhidos = 0;
    QStringList m_pastas;
    QList<std::optional<QString>> m_arquivosSalvar;
    QStringList m_nomesPropostos;
    int m_telas = 0;
    QStringList m_falhas;
};

// Installs a fresh scripted fiscal interaction for the life of the object, then the one it
// replaced (a fixture's own script inside a test's).
class RoteiroFiscalInstalado {
public:
    RoteiroFiscalInstalado();
    ~RoteiroFiscalInstalado();
    InteracaoFiscalRoteiro* operator->() const { return m_roteiro.get(); }
    InteracaoFiscalRoteiro& operator*() const { return *m_roteiro; }

private:
    std::shared_ptr<InteracaoFiscalRoteiro> m_roteiro;
    std::shared_ptr<InteracaoFiscal> m_anterior;
};

}  // namespace emissor::teste
