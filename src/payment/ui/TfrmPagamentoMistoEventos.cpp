// TfrmPagamentoMisto's events: the keys of the window and of the grid, the single-payment
// entries, the receivables box and the three ways out.
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"
#include "payment/ValorTexto.h"
#include "payment/ui/TfrmPagamentoMisto.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace emissor {
namespace {

// The Windows modal results the callers compare with: mrOk, mrCancel, mrRetry.
int codigoDe(ResultadoMisto r) {
    // Voltar leaves the switch through the break, so it and any value the cases do not list all
    // end up as 4.
    switch (r) {
        case ResultadoMisto::Finalizar:
            return QDialog::Accepted;
        case ResultadoMisto::Cancelar:
            return 2;
        case ResultadoMisto::Voltar:
            break;
    }
    return 4;
}

}  // namespace

// The payment is filled in only after fecha closed the window with Finalizar. Before any close,
// the result is the default Voltar and no payment is set.
RespostaPagamentoMisto TfrmPagamentoMisto::resposta() const {
    RespostaPagamentoMisto r;
    r.resultado = m_resultado;
    if (m_temResultado && m_resultado == ResultadoMisto::Finalizar)
        r.pagamento = m_regras.resultado();
    return r;
}

// Qt's accept, reject and the Escape handling all arrive here. Until fecha sets m_temResultado
// they are swallowed, so fecha is the only way out.
void TfrmPagamentoMisto::done(int codigo) {
    if (m_temResultado) QDialog::done(codigo);
}

// The title bar's close button is ignored in the same way until fecha has set a result.
void TfrmPagamentoMisto::closeEvent(QCloseEvent* evento) {
    if (m_temResultado)
        evento->accept();
    else
        evento->ignore();
}

// The first cell takes the focus last, so it wins over a focus that recalcula may just have given
// to Finalizar.
void TfrmPagamentoMisto::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    GravaLog(QStringLiteral("Tela de pagamento ativada"));
    recalcula();
    if (!m_celulas.isEmpty()) foca(m_celulas.first());
}

// Answers -1 when the object is not one of the grid's cells.
int TfrmPagamentoMisto::linhaDe(QObject* objeto) const {
    return int(m_celulas.indexOf(qobject_cast<QLineEdit*>(objeto)));
}

// Window keys are tried before the cell's own keys. Focus events are only observed: they still go
// on to QDialog::eventFilter and reach the cell.
bool TfrmPagamentoMisto::eventFilter(QObject* objeto, QEvent* evento) {
    const int linha = linhaDe(objeto);
    if (evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        // Only keys without modifiers reach teclaDaJanela, so Shift+F1 or Ctrl+Esc go on to the
        // cell handling.
        if (tecla->modifiers() == Qt::NoModifier && teclaDaJanela(tecla->key())) return true;
        if (linha >= 0) return teclaDaCelula(linha, tecla);
    } else if (linha >= 0 && evento->type() == QEvent::FocusIn) {
        // While it is edited, the cell shows the plain amount, selected whole so that the first
        // digit typed replaces it. Column 1 becomes the grid's current cell so the row is
        // highlighted.
        m_celulas[linha]->setText(TextoSimples(m_regras.cdsEst7().at(linha).Valor));
        m_celulas[linha]->selectAll();
        grdPagamentos->setCurrentCell(linha, 1);
    } else if (linha >= 0 && evento->type() == QEvent::FocusOut) {
        // On leaving, the cell shows the stored amount in currency form and the totals are
        // recomputed.
        m_celulas[linha]->setText(TextoMoeda(m_regras.cdsEst7().at(linha).Valor));
        recalcula();
    }
    return QDialog::eventFilter(objeto, evento);
}

bool TfrmPagamentoMisto::teclaDaJanela(int tecla) {
    // F1 to F11 give k = 0 to 10, one per entry. F9 gives k = 8 and presses Cancelar instead when
    // there are at most PagamentoMisto::kEntradasSemF9 cells. Every F key is consumed.
    if (tecla >= Qt::Key_F1 && tecla <= Qt::Key_F11) {
        const int k = tecla - Qt::Key_F1;
        if (k == 8 && m_celulas.size() <= PagamentoMisto::kEntradasSemF9)
            btnCancel->click();
        else
            selecionaPorTecla(k);
        return true;
    }
    // F12 asks first and presses Finalizar only on "yes". The key is consumed either way.
    if (tecla == Qt::Key_F12) {
        using namespace EstiloWin;
        if (ExibeMensagem(QStringLiteral("Deseja finalizar?"), QString(),
                          MB_YESNO | MB_ICONQUESTION) == mrSim)
            btnOK->click();
        return true;
    }
    // Escape presses Voltar only while Cancelar is enabled. It is consumed even when nothing
    // happens.
    if (tecla == Qt::Key_Escape) {
        if (btnCancel->isEnabled()) btnVoltar->click();
        return true;
    }
    return false;
}

bool TfrmPagamentoMisto::teclaDaCelula(int linha, QKeyEvent* evento) {
    QLineEdit* celula = m_celulas[linha];
    const int tecla = evento->key();
    const bool ultima = linha == m_celulas.size() - 1;
    const bool tudoSelecionado =
        !celula->text().isEmpty() && celula->selectedText() == celula->text();
    switch (tecla) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            recalcula();
            // A balance just settled took the focus to "&Finalizar": the row stays.
            if (!celula->hasFocus() || (ultima && saiDaGrade(tecla))) return true;
            foca(m_celulas[(linha + 1) % m_celulas.size()]);
            return true;
        case Qt::Key_Down:
            // When saiDaGrade finds no target it answers false, and the arrow key goes to the
            // cell.
            if (ultima) return saiDaGrade(tecla);
            foca(m_celulas[linha + 1]);
            return true;
        case Qt::Key_Up:
            if (linha == 0) return saiDaGrade(tecla);
            foca(m_celulas[linha - 1]);
            return true;
        case Qt::Key_Tab:
            // Tab is taken over only on the last row and only when a target exists; otherwise the
            // normal focus chain moves it.
            return ultima && saiDaGrade(tecla);
        case Qt::Key_End:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_Left:
            if (!tudoSelecionado) return false;
            // A selected amount only loses its selection: the caret goes where typing continues.
            celula->setCursorPosition(tecla == Qt::Key_Home   ? 0
                                      : tecla == Qt::Key_Left ? int(celula->text().size()) - 1
                                                              : int(celula->text().size()));
            return true;
        default:
            return false;
    }
}

// The target depends on the balance. While something is still owed, it is the receivables box;
// once settled, it is Finalizar; Tab alone falls back to Cancelar. False lets the caller pass the
// key on.
bool TfrmPagamentoMisto::saiDaGrade(int tecla) {
    recalcula();
    auto podeFocar = [](QWidget* w) { return w->isVisible() && w->isEnabled(); };
    if (m_regras.faltaPagarVisivel() && podeFocar(ChkLancaCr)) {
        foca(ChkLancaCr);
        return true;
    }
    if (!m_regras.faltaPagarVisivel() && podeFocar(btnOK)) {
        foca(btnOK);
        return true;
    }
    if (tecla == Qt::Key_Tab && podeFocar(btnCancel)) {
        foca(btnCancel);
        return true;
    }
    return false;
}

// The rules decide whether this entry pays the whole sale, and the screen is refreshed either way.
// On success the entry's row becomes current and Finalizar gets the focus, unless the cashier is
// on Cancelar.
void TfrmPagamentoMisto::entradaClicada(int k) {
    const bool pagou = m_regras.PagamentoUnico(k);
    atualiza();
    if (!pagou) return;
    grdPagamentos->setCurrentCell(k, 1);
    if (!btnCancel->hasFocus()) foca(btnOK);
}

void TfrmPagamentoMisto::selecionaPorTecla(int k) {
    // A disabled Finalizar counts as focused here. The rules use this flag, with k, to choose the
    // action.
    const bool finalizarComFoco = btnOK->hasFocus() || !btnOK->isEnabled();
    switch (m_regras.selecionaPorTecla(k, finalizarComFoco)) {
        case AcaoEntrada::Nada:
            return;
        case AcaoEntrada::Selecionou:
            atualiza();
            grdPagamentos->setCurrentCell(k, 1);
            if (!btnCancel->hasFocus()) foca(btnOK);
            return;
        case AcaoEntrada::FocaGrade:
            foca(m_celulas[k]);
            return;
        case AcaoEntrada::FocaFinalizar:
            foca(btnOK);
            return;
    }
}

void TfrmPagamentoMisto::lancaCrClicado(bool marcado) {
    // A call that arrives while one is under way returns at once; the flag is cleared only at the
    // end.
    if (m_tratandoCr) return;
    m_tratandoCr = true;
    const bool segue = m_regras.MarcaLancaCr(marcado);
    atualiza();
    if (segue) foca(btnOK);
    m_tratandoCr = false;
}

void TfrmPagamentoMisto::foca(QWidget* alvo) {
    // Hidden or disabled targets are skipped silently, so callers need not check them.
    if (alvo->isVisible() && alvo->isEnabled()) alvo->setFocus(Qt::OtherFocusReason);
}

void TfrmPagamentoMisto::recalcula() {
    // AtualizaTotais answers whether the totals just settled. Only then does Finalizar get the
    // focus.
    const bool totalizou = m_regras.AtualizaTotais();
    atualiza();
    if (totalizou) foca(btnOK);
}

// Copies every shown state from the rules to the widgets. The shared title reads "Troco em
// dinheiro" while change shows and "Falta pagar" otherwise, and it hides when neither shows. Only
// the entry button whose id equals entradaUnica stays checked.
void TfrmPagamentoMisto::atualiza() {
    const PagamentoMisto& r = m_regras;
    LabelTroca->setVisible(r.trocaVisivel());
    LabelTroca->setText(QStringLiteral("Crédito de troca: ") + TextoMoeda(r.ValorTroca()));
    LabelFaltaPagar->setVisible(r.faltaPagarVisivel());
    LabelFaltaPagar->setText(TextoMoeda(r.SaldoAPagar()));
    LabelTroco->setVisible(r.trocoVisivel());
    LabelTroco->setText(TextoMoeda(r.ValorTroco()));
    LabelTituloFaltaPagar_Troco->setVisible(r.faltaPagarVisivel() || r.trocoVisivel());
    LabelTituloFaltaPagar_Troco->setText(r.trocoVisivel() ? QStringLiteral("Troco em dinheiro")
                                                          : QStringLiteral("Falta pagar"));
    ChkLancaCr->setVisible(r.chkLancaCrVisivel());
    ChkLancaCr->setChecked(r.ChkLancaCr());
    for (QAbstractButton* b : m_entradas->buttons())
        b->setChecked(m_entradas->id(b) == r.entradaUnica());
    m_painelTotal->setText(QStringLiteral(" Total: ") + TextoMoeda(r.ValorTotal()));
    m_painelPago->setText(QStringLiteral(" Total pago: ") + TextoMoeda(r.ValorTotalPago()));
    escreveCelulas();
}

void TfrmPagamentoMisto::escreveCelulas() {
    for (int i = 0; i < m_celulas.size(); ++i) {
        const Dinheiro valor = m_regras.cdsEst7().at(i).Valor;
        QLineEdit* celula = m_celulas[i];
        // Unfocused cells get the currency text. The focused cell is rewritten only when its text
        // parses to a different amount, so typing "10" over a stored 10,00 is left alone.
        if (!celula->hasFocus())
            celula->setText(TextoMoeda(valor));
        else if (ValorDoTexto(celula->text()) != valor)
            celula->setText(TextoSimples(valor));
    }
}

void TfrmPagamentoMisto::finalizar() {
    // The rules may refuse. The window then stays open with the screen refreshed.
    const bool fecha_ = m_regras.Finalizar();
    atualiza();
    if (fecha_) fecha(ResultadoMisto::Finalizar);
}

void TfrmPagamentoMisto::cancelar() {
    m_regras.Cancelar();
    atualiza();
    // Cancelar always closes, whatever the rules did.
    fecha(ResultadoMisto::Cancelar);
}

void TfrmPagamentoMisto::fecha(ResultadoMisto resultado) {
    m_resultado = resultado;
    // The flag must be set before done, or done would swallow this call too.
    m_temResultado = true;
    done(codigoDe(resultado));
}

}  // namespace emissor
