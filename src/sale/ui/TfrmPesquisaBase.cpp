/*
 * Shared lookup-dialog machinery. A single-shot timer turns pauses in typing into quiet searches.
 * One event filter on the text box and the grid routes keys to the subclass's pesquisa, seleciona
 * and enterNoTexto. Subclasses build their controls and then call ligaPesquisa once; until then
 * m_texto and m_grade are null.
 */
#include "sale/ui/TfrmPesquisaBase.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace emissor {
namespace {
constexpr int kEsperaDigitacaoMs = 250;
}  // namespace

TfrmPesquisaBase::TfrmPesquisaBase(QWidget* pai) : QDialog(pai) {
    m_digitacao.setSingleShot(true);
    m_digitacao.setInterval(kEsperaDigitacaoMs);
    // A timeout searches with avisa false, so no message box interrupts the typing.
    connect(&m_digitacao, &QTimer::timeout, this, [this] { pesquisa(false); });
}

QPushButton* TfrmPesquisaBase::botao(const QString& texto, const char* nome, QWidget* pai) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

QTableView* TfrmPesquisaBase::criaGrade(const QString& nome, QAbstractItemModel* modelo) {
    auto* g = new QTableView(this);
    g->setObjectName(nome);
    g->setModel(modelo);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

void TfrmPesquisaBase::ligaPesquisa(QLineEdit* texto, QTableView* grade) {
    m_texto = texto;
    m_grade = grade;
    // textEdited fires only on user edits, so text set in code starts no timer. Each keystroke
    // restarts the 250 ms wait, so five quick letters search once.
    connect(m_texto, &QLineEdit::textEdited, this, [this] { m_digitacao.start(); });
    connect(m_grade, &QTableView::doubleClicked, this, [this] { seleciona(); });
    m_texto->installEventFilter(this);
    m_grade->installEventFilter(this);
}

void TfrmPesquisaBase::focaGrade() {
    m_grade->setFocus();
    QAbstractItemModel* modelo = m_grade->model();
    // The cursor goes to the first row only when the grid has rows and none is current, so a row
    // picked earlier stays picked.
    if (modelo->rowCount() > 0 && !m_grade->currentIndex().isValid())
        m_grade->setCurrentIndex(modelo->index(0, 0));
}

bool TfrmPesquisaBase::eventFilter(QObject* alvo, QEvent* evento) {
    if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(alvo, evento);
    const auto* tecla = static_cast<QKeyEvent*>(evento);
    // The subclass's own keys are tried first, so they override the shared ones.
    if (teclaPropria(*tecla)) return true;
    const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
    if (alvo == m_texto && enter) {
        enterNoTexto();
        return true;
    }
    if (alvo == m_texto && tecla->key() == Qt::Key_Down) {
        // A pending search runs at once, so the grid shows the rows for the text just typed.
        if (m_digitacao.isActive()) pesquisa(false);
        focaGrade();
        return true;
    }
    if (alvo == m_grade && enter) {
        seleciona();
        return true;
    }
    return QDialog::eventFilter(alvo, evento);
}

}  // namespace emissor
