#pragma once
// The scripted sale dialogs of the tests: each dialog answers from its own queue; a dialog
// with nothing queued fails the test (and answers as nobody would: nothing found, refused).
#include "sale/InteracaoVenda.h"

#include <QList>
#include <QMutex>
#include <QStringList>
#include <functional>
#include <memory>

namespace emissor::teste {

class InteracaoVendaRoteiro : public InteracaoVenda {
public:
    void esperaProduto(std::optional<QString> controle);
    void esperaCliente(std::optional<QString> controle);
    void esperaPeso(Resultado<DecimalExato> peso);
    void esperaAutorizacao(bool concedida);
    void esperaData(std::optional<QString> data);
    // What the operator does in TfrmDesconto, given what it shows.
    void esperaDesconto(std::function<std::optional<RespostaDesconto>(const PedidoDesconto&)> f);
    // What the operator does in TfrmSelProdsTroca; true confirms.
    void esperaTroca(std::function<bool(ProdutosTroca&)> f);
    // Where the next copy of the sale receipt goes.
    void esperaImpressao(Resultado<DestinoComprovante> destino);
    // What the operator confirms in the text editor (nothing: "Cancelar").
    void esperaEdicao(std::optional<QString> texto);

    std::optional<QString> PesquisaProduto(const QString& textoInicial) override;
    std::optional<QString> PesquisaCliente(const QString& textoInicial) override;
    Resultado<DecimalExato> LePesoBalanca() override;
    bool AutorizaSupervisor(AutorizacaoVenda operacao) override;
    std::optional<QString> PedeData(const PedidoData& pedido) override;
    std::optional<RespostaDesconto> PedeDesconto(const PedidoDesconto& pedido) override;
    bool SelProdsTroca(ProdutosTroca& lista) override;
    Resultado<DestinoComprovante> imprimeComprovante(
        const QStringList& linhas, const OpcoesImpressaoComprovante& opcoes) override;
    std::optional<QString> EditaTexto(const PedidoTexto& pedido) override;

    // One line per dialog shown: "produto:<text>", "cliente:<text>", "balanca",
    // "autoriza:<n>", "data:<message>", "desconto", "troca", "imprime:<via>",
    // "edita:<caption>|<prompt>|<text>".
    QStringList chamadas() const;
    // What each copy printed carried.
    QList<QStringList> linhasImpressas() const;
    QList<OpcoesImpressaoComprovante> opcoesImpressas() const;
    bool verificaSemPendencias() const;

private:
    template <class T>
    bool proximo(QList<T>& fila, T& valor, const QString& chamada);
    void registraFalha(const QString& falha);

    mutable QMutex m_trava;
    QList<std::optional<QString>> m_produtos, m_clientes, m_datas;
    QList<Resultado<DecimalExato>> m_pesos;
    QList<bool> m_autorizacoes;
    QList<std::function<std::optional<RespostaDesconto>(const PedidoDesconto&)>> m_descontos;
    QList<std::function<bool(ProdutosTroca&)>> m_trocas;
    QList<Resultado<DestinoComprovante>> m_impressoes;
    QList<std::optional<QString>> m_edicoes;
    QList<QStringList> m_linhasImpressas;
    QList<OpcoesImpressaoComprovante> m_opcoesImpressas;
    QStringList m_chamadas;
    QStringList m_falhas;
};

// Installs a fresh scripted sale interaction for the life of the object, then the previous one.
class RoteiroVendaInstalado {
public:
    RoteiroVendaInstalado();
    ~RoteiroVendaInstalado();
    InteracaoVendaRoteiro* operator->() const { return m_roteiro.get(); }
    InteracaoVendaRoteiro& operator*() const { return *m_roteiro; }

private:
    std::shared_ptr<InteracaoVendaRoteiro> m_roteiro;
    std::shared_ptr<InteracaoVenda> m_anterior;
};

}  // namespace emissor::teste
