#pragma once
// The interaction of the program itself: real Qt message boxes and option dialogs.
#include "frame/Interacao.h"

#include <QPointer>

namespace emissor {

class TTelaOpcoes;
class TfrmSelOpcao;

class InteracaoQt final : public Interacao {
public:
    InteracaoQt() = default;
    ~InteracaoQt() override;
    InteracaoQt(const InteracaoQt&) = delete;
    InteracaoQt& operator=(const InteracaoQt&) = delete;

    // Safe from any thread: the windows are shown on the GUI thread, which must not be
    // waiting for the caller.
    int mostraCaixa(const CaixaMensagem& caixa) override;
    int escolheTelaOpcoes(const PedidoTelaOpcoes& pedido) override;
    int escolheSelOpcao(const PedidoSelOpcao& pedido) override;
    std::optional<QString> pedeTexto(const PedidoTexto& pedido) override;
    // A new TfrmLogin for each request.
    ResultadoLogin mostraLogin() override;

    // The reused windows, created on first use.
    TTelaOpcoes* telaOpcoes();
    TfrmSelOpcao* selOpcao();

private:
    // The work itself, always on the GUI thread.
    int escolheTelaOpcoesAqui(const PedidoTelaOpcoes& pedido);
    int escolheSelOpcaoAqui(const PedidoSelOpcao& pedido);

    QPointer<TTelaOpcoes> m_telaOpcoes;
    QPointer<TfrmSelOpcao> m_selOpcao;
};

}  // namespace emissor
