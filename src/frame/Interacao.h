#pragma once
// The general seam through which the rules talk to a person: message boxes, option lists,
// text input and the login. Each area keeps the dialogs of its own in a small interface of
// its own (fiscal: InteracaoFiscal). The program implements it with Qt
// windows, tests with a scripted fake, and unattended runs answer each box's default.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace emissor {

// Button identifiers answered by a box (the Windows values the callers compare with).
enum RespostaCaixa : int { mrOk = 1, mrCancelar = 2, mrSim = 6, mrNao = 7 };

enum class IconeCaixa { Nenhum, Informacao, Pergunta, Aviso, Erro };
enum class BotoesCaixa { Ok, OkCancelar, SimNao, SimNaoCancelar };

struct CaixaMensagem {
    QString texto;
    QString titulo;
    IconeCaixa icone = IconeCaixa::Informacao;
    BotoesCaixa botoes = BotoesCaixa::Ok;
    int botaoPadrao = mrOk;
    bool bipe = false;
};

// TTelaOpcoes (a radio group and "&Continuar").
enum class TTipoOpcoes { toNenhuma, toPeriodo };
struct PedidoTelaOpcoes {
    QString tituloJanela;  // empty: the window's own caption
    QString tituloGrupo;   // empty: the group's own caption
    QStringList opcoes;
    TTipoOpcoes tipo = TTipoOpcoes::toNenhuma;
};

// TfrmSelOpcao (a radio group and "OK").
struct PedidoSelOpcao {
    QString tituloJanela;  // empty: "Selecione"
    QString tituloGrupo;   // empty: " O que deseja fazer? "
    QStringList opcoes;
    int largura = 0;  // 0: the window's own size
    int altura = 0;
    int tag = 0;               // 1: Esc selects item 2 before closing
    QList<int> desabilitadas;  // options shown but not selectable (a feature not built yet)
};

// An input box: a caption, a prompt and the text it starts with.
struct PedidoTexto {
    QString titulo;
    QString prompt;
    QString valorInicial;
};

// How the login dialog ended.
enum class ResultadoLogin {
    Confirmado,           // a user logged in
    Recusado,             // closed without a login: database error or too many attempts
    CanceladoPeloUsuario  // "Cancelar" or Esc: the caller ends the process at once
};

class Interacao {
public:
    virtual ~Interacao() = default;
    // Shows one modal box and answers the button pressed (RespostaCaixa).
    virtual int mostraCaixa(const CaixaMensagem& caixa) = 0;
    // Answers the index chosen, or -1 when nothing was chosen.
    virtual int escolheTelaOpcoes(const PedidoTelaOpcoes& pedido) = 0;
    virtual int escolheSelOpcao(const PedidoSelOpcao& pedido) = 0;
    // Answers the text typed, or nothing when the box was cancelled.
    virtual std::optional<QString> pedeTexto(const PedidoTexto& pedido) = 0;
    // The login dialog, modal; the logged user is in sessao().usuario afterwards.
    virtual ResultadoLogin mostraLogin();
};

// The interaction every rule uses; the program installs one at start-up, tests their fake.
Interacao& interacao();
void instalaInteracao(std::shared_ptr<Interacao> nova);

// EMISSOR_AUTOMATICO=1: unattended runs.
bool modoAutomatico();

}  // namespace emissor
