#pragma once
// The scripted interaction of the tests: records every box and option request and answers
// from a queue of expected answers. A box or request with no answer queued fails the test
// (it is answered with its default so the code under test can go on).
#include "frame/Interacao.h"

#include <QList>
#include <QMutex>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace emissor::teste {

class InteracaoRoteiro : public Interacao {
public:
    // Queues the answer of the next box (RespostaCaixa) or option request (index, -1 none).
    void espera(int resposta);
    void esperaOpcao(int indice);
    // Queues the answer of the next input box (nothing: the box is cancelled).
    void esperaTexto(std::optional<QString> texto);
    // The next login dialog: a name and password typed and confirmed (the same rule as the
    // window's OK, failures counted; a failure goes on to the next queued item), or the way
    // the dialog closes without typing.
    void esperaLogin(const QString& usuario, const QString& senha);
    void esperaLogin(ResultadoLogin resultado);

    int mostraCaixa(const CaixaMensagem& caixa) override;
    int escolheTelaOpcoes(const PedidoTelaOpcoes& pedido) override;
    int escolheSelOpcao(const PedidoSelOpcao& pedido) override;
    std::optional<QString> pedeTexto(const PedidoTexto& pedido) override;
    QList<PedidoTexto> pedidosTexto() const;
    ResultadoLogin mostraLogin() override;

    int loginsMostrados() const;
    QList<CaixaMensagem> caixas() const;
    QList<PedidoTelaOpcoes> pedidosTelaOpcoes() const;
    QList<PedidoSelOpcao> pedidosSelOpcao() const;

    // Unexpected boxes and requests seen so far, one text each.
    QStringList falhas() const;
    // True when nothing unexpected happened and every queued answer was used; the reason
    // goes to the test output otherwise. Use as QVERIFY(roteiro->verificaSemPendencias()).
    bool verificaSemPendencias() const;
    // By default an unexpected box fails the running test at once (from the test's thread);
    // tests of the fake itself turn that off and look at falhas().
    void defineFalhaImediata(bool ativa) { m_falhaImediata = ativa; }

private:
    void registraFalha(const QString& falha);
    int proximaOpcao(const QString& descricao);

    mutable QMutex m_trava;
    QList<int> m_respostas;
    QList<int> m_opcoes;
    QList<std::optional<QString>> m_textos;
    QList<PedidoTexto> m_pedidosTexto;
    // One item of the login script: a typed pair, or a result without typing.
    struct PassoLogin {
        QString usuario;
        QString senha;
        std::optional<ResultadoLogin> resultado;
    };
    QList<PassoLogin> m_logins;
    int m_loginsMostrados = 0;
    QList<CaixaMensagem> m_caixas;
    QList<PedidoTelaOpcoes> m_telaOpcoes;
    QList<PedidoSelOpcao> m_selOpcao;
    QStringList m_falhas;
    bool m_falhaImediata = true;
};

// Installs a fresh scripted interaction for the life of the object, then the previous default.
class RoteiroInstalado {
public:
    RoteiroInstalado();
    ~RoteiroInstalado();
    InteracaoRoteiro* operator->() const { return m_roteiro.get(); }
    InteracaoRoteiro& operator*() const { return *m_roteiro; }

private:
    std::shared_ptr<InteracaoRoteiro> m_roteiro;
};

}  // namespace emissor::teste
