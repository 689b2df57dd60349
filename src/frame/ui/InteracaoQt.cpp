/*
 * Implements Interacao with Qt dialogs. Each public request wraps its work in a lambda passed to
 * naThreadDaInterface and returns that lambda's result, while the *Aqui functions build and run
 * the dialogs. The option window and the selection window are created on first use, kept in
 * QPointer members and reset with limpa before each request; a new login window is made for every
 * request. Qt button results are turned into the mr* answer codes.
 */
#include "frame/ui/InteracaoQt.h"

#include "frame/BancoDados.h"
#include "frame/ui/GrupoOpcoes.h"
#include "frame/ui/TTelaOpcoes.h"
#include "frame/ui/TfrmLogin.h"
#include "frame/ui/TfrmSelOpcao.h"
#include "frame/ui/ThreadInterface.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QThread>

namespace emissor {
namespace {

// IconeCaixa::Nenhum, and any value outside the enum, give NoIcon.
QMessageBox::Icon iconeQt(IconeCaixa icone) {
    switch (icone) {
        case IconeCaixa::Informacao:
            return QMessageBox::Information;
        case IconeCaixa::Pergunta:
            return QMessageBox::Question;
        case IconeCaixa::Aviso:
            return QMessageBox::Warning;
        case IconeCaixa::Erro:
            return QMessageBox::Critical;
        case IconeCaixa::Nenhum:
            break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons botoesQt(BotoesCaixa botoes) {
    switch (botoes) {
        case BotoesCaixa::OkCancelar:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case BotoesCaixa::SimNao:
            return QMessageBox::Yes | QMessageBox::No;
        case BotoesCaixa::SimNaoCancelar:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case BotoesCaixa::Ok:
            break;
    }
    return QMessageBox::Ok;
}

// Any code other than mrCancelar, mrSim or mrNao, mrOk included, makes Ok the default button.
QMessageBox::StandardButton botaoQt(int resposta) {
    switch (resposta) {
        case mrCancelar:
            return QMessageBox::Cancel;
        case mrSim:
            return QMessageBox::Yes;
        case mrNao:
            return QMessageBox::No;
        default:
            return QMessageBox::Ok;
    }
}

ResultadoLogin mostraLoginAqui() {
    TfrmLogin login(QApplication::activeWindow());
    login.exec();
    return login.resultado();
}

// Turns the clicked standard button into an mr* code; a SimNao box closed without a button gives
// mrNao.
int resposta(QMessageBox::StandardButton botao, BotoesCaixa botoes) {
    switch (botao) {
        case QMessageBox::Ok:
            return mrOk;
        case QMessageBox::Cancel:
            return mrCancelar;
        case QMessageBox::Yes:
            return mrSim;
        case QMessageBox::No:
            return mrNao;
        default:
            break;
    }
    // Closed without a button: the answer a Windows box gives to Esc.
    switch (botoes) {
        case BotoesCaixa::OkCancelar:
        case BotoesCaixa::SimNaoCancelar:
            return mrCancelar;
        case BotoesCaixa::SimNao:
            return mrNao;
        case BotoesCaixa::Ok:
            break;
    }
    return mrOk;
}

int mostraCaixaAqui(const CaixaMensagem& caixa) {
    CursorSeta seta;
    QWidget* pai = trazAplicacaoParaFrente();
    QMessageBox caixaQt(iconeQt(caixa.icone), caixa.titulo, caixa.texto, botoesQt(caixa.botoes),
                        pai);
    caixaQt.setObjectName(QStringLiteral("caixaMensagem"));
    caixaQt.setDefaultButton(botaoQt(caixa.botaoPadrao));
    if (caixa.bipe) QApplication::beep();
    caixaQt.exec();
    // clickedButton() is null when the box was closed without a button, so standardButton gives
    // NoButton and the fallback in resposta decides.
    return resposta(caixaQt.standardButton(caixaQt.clickedButton()), caixa.botoes);
}

}  // namespace

InteracaoQt::~InteracaoQt() {
    // Installed globally, this may outlive the application; widgets then cannot be deleted.
    if (!QCoreApplication::instance()) return;
    delete m_telaOpcoes;
    delete m_selOpcao;
}

int InteracaoQt::mostraCaixa(const CaixaMensagem& caixa) {
    // The caller gets the lambda's return value, so the reference to caixa is only used while this
    // call is running.
    return naThreadDaInterface([&] { return mostraCaixaAqui(caixa); });
}

int InteracaoQt::escolheTelaOpcoes(const PedidoTelaOpcoes& pedido) {
    return naThreadDaInterface([&] { return escolheTelaOpcoesAqui(pedido); });
}

int InteracaoQt::escolheSelOpcao(const PedidoSelOpcao& pedido) {
    return naThreadDaInterface([&] { return escolheSelOpcaoAqui(pedido); });
}

std::optional<QString> InteracaoQt::pedeTexto(const PedidoTexto& pedido) {
    return naThreadDaInterface([&]() -> std::optional<QString> {
        bool ok = false;
        const QString t =
            QInputDialog::getText(QApplication::activeWindow(), pedido.titulo, pedido.prompt,
                                  QLineEdit::Normal, pedido.valorInicial, &ok);
        // Cancel gives nullopt, while OK with an empty field gives an empty string, so the two
        // stay distinct.
        if (!ok) return std::nullopt;
        return t;
    });
}

ResultadoLogin InteracaoQt::mostraLogin() {
    // The login result crosses naThreadDaInterface as an int and is cast back to ResultadoLogin.
    return static_cast<ResultadoLogin>(
        naThreadDaInterface([] { return static_cast<int>(mostraLoginAqui()); }));
}

TTelaOpcoes* InteracaoQt::telaOpcoes() {
    // Created without a parent widget, which is why the destructor deletes them.
    if (!m_telaOpcoes) m_telaOpcoes = new TTelaOpcoes;
    return m_telaOpcoes;
}

TfrmSelOpcao* InteracaoQt::selOpcao() {
    if (!m_selOpcao) m_selOpcao = new TfrmSelOpcao;
    return m_selOpcao;
}

int InteracaoQt::escolheTelaOpcoesAqui(const PedidoTelaOpcoes& pedido) {
    TTelaOpcoes* tela = telaOpcoes();
    // limpa resets the title, legend, options, type and size left by the previous request. An
    // empty title in the request keeps these defaults.
    tela->limpa();
    if (!pedido.tituloJanela.isEmpty()) tela->setWindowTitle(pedido.tituloJanela);
    if (!pedido.tituloGrupo.isEmpty()) tela->rgOpcoes->defineLegenda(pedido.tituloGrupo);
    tela->rgOpcoes->defineItens(pedido.opcoes);
    // With toPeriodo, the window's showEvent replaces these options with its fixed list of
    // periods.
    tela->Tipo = pedido.tipo;
    tela->exec();
    // Like the callers of the window, the selection is read whatever way it closed.
    return tela->rgOpcoes->itemIndex();
}

int InteracaoQt::escolheSelOpcaoAqui(const PedidoSelOpcao& pedido) {
    TfrmSelOpcao* sel = selOpcao();
    sel->limpa();
    if (!pedido.tituloJanela.isEmpty()) sel->setWindowTitle(pedido.tituloJanela);
    if (!pedido.tituloGrupo.isEmpty()) sel->opcao->defineLegenda(pedido.tituloGrupo);
    sel->opcao->defineItens(pedido.opcoes);
    // habilitaItem ignores indexes out of range.
    for (int i : pedido.desabilitadas) sel->opcao->habilitaItem(i, false);
    // The width asked, never less than the longest option needs (the options are not shown
    // yet, so the layout does not count them).
    int texto = 0;
    for (const QRadioButton* b : sel->opcao->findChildren<QRadioButton*>())
        texto = qMax(texto, b->sizeHint().width());
    constexpr int kMolduras = 60;  // the group's frame and the dialog's margins
    // For example, with a longest option of 180 px and a requested width of 200, the window gets
    // 180 + 60 = 240. A width or height of 0 or less keeps the current one.
    sel->resize(qMax(pedido.largura > 0 ? pedido.largura : sel->width(), texto + kMolduras),
                pedido.altura > 0 ? pedido.altura : sel->height());
    sel->Tag = pedido.tag;
    sel->exec();
    // -1 when no option is checked when the dialog closes.
    return sel->opcao->itemIndex();
}

}  // namespace emissor
