/*
 * Product lookup over ModeloPesquisaProdutos. A search takes the text, the "whole field" option
 * kept in the configuration, and the field of the last clicked column header. The status bar
 * counts the rows loaded and grows as the model inserts more. F1 or Ctrl+F shows the current
 * product's photo. Escolhe runs a first search before the dialog opens and answers the chosen
 * product's Controle as text.
 */
#include "sale/ui/TfrmPesquisaProduto.h"

#include "config/AcessoConfiguracoes.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"
#include "frame/Operacao.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace emissor {

TfrmPesquisaProduto::TfrmPesquisaProduto(QWidget* pai, BancoDados& banco)
    : TfrmPesquisaBase(pai), m_banco(banco), m_modelo(banco) {
    GravaLog(QStringLiteral("Criando tela de Pesquisa de Produto"));
    montaTela();
    // liga must follow montaTela: it finds the buttons by the object names montaTela gave them,
    // and it uses the grid that ligaPesquisa stored.
    liga();
}

void TfrmPesquisaProduto::montaTela() {
    setObjectName(QStringLiteral("TfrmPesquisaProduto"));
    setWindowTitle(QStringLiteral("Pesquisa de produtos"));
    resize(780, 455);
    auto* rotulo =
        new QLabel(QStringLiteral("Digite a descrição ou código do produto para pesquisa"), this);
    auto* edtPesquisa = new QLineEdit(this);
    edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));
    QFont fonte = edtPesquisa->font();
    fonte.setPixelSize(19);
    edtPesquisa->setFont(fonte);
    m_chkTodoCampo = new QCheckBox(QStringLiteral("Pesquisar em todo o campo"), this);
    m_chkTodoCampo->setObjectName(QStringLiteral("chkPesquisarTodoCampo"));
    m_chkTodoCampo->setToolTip(QStringLiteral(
        "Desmarcar esta opção caso queria pesquisar somente pelos caracteres iniciais"));
    // The checkbox starts from the stored setting, and liga writes every change back.
    m_chkTodoCampo->setChecked(leBooleano(ChaveConfig::Veldar_PesquisaProduto_TodoCampo));
    QTableView* grid = criaGrade(QStringLiteral("Grid"), &m_modelo);
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->setColumnWidth(ModeloPesquisaProdutos::ColProduto, 330);
    auto* rotuloGrade = new QLabel(QStringLiteral("&Resultado da pesquisa"), this);
    rotuloGrade->setBuddy(grid);
    m_barra = new QStatusBar(this);
    m_barra->setSizeGripEnabled(false);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(m_chkTodoCampo);
    botoes->addStretch();
    for (auto* b : {botao(QStringLiteral("&Pesquisar"), "btnPesquisar", this),
                    botao(QStringLiteral("&Selecionar"), "btnSelecionar", this),
                    botao(QStringLiteral("&Cancelar"), "btnCancelar", this)})
        botoes->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rotulo);
    layout->addWidget(edtPesquisa);
    layout->addLayout(botoes);
    layout->addWidget(rotuloGrade);
    layout->addWidget(grid, 1);
    layout->addWidget(m_barra);
    ligaPesquisa(edtPesquisa, grid);
}

void TfrmPesquisaProduto::liga() {
    connect(findChild<QPushButton*>(QStringLiteral("btnPesquisar")), &QPushButton::clicked, this,
            [this] { pesquisa(true); });
    connect(findChild<QPushButton*>(QStringLiteral("btnSelecionar")), &QPushButton::clicked, this,
            &TfrmPesquisaProduto::seleciona);
    connect(findChild<QPushButton*>(QStringLiteral("btnCancelar")), &QPushButton::clicked, this,
            &QDialog::reject);
    connect(grade()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        // Clicking a header sorts by that column's field through a new quiet search that keeps the
        // current text.
        m_campoOrdenar = ModeloPesquisaProdutos::CampoDaColuna(coluna);
        pesquisa(false);
    });
    connect(m_chkTodoCampo, &QCheckBox::toggled, this, [this](bool marcado) {
        gravaBooleano(ChaveConfig::Veldar_PesquisaProduto_TodoCampo, marcado);
        // Toggling re-runs the search only when rows are already shown, so an empty list stays
        // empty.
        if (m_modelo.rowCount() > 0) pesquisa(false);
    });
    // The model inserts rows as it fetches more, so the count in the status bar follows each
    // fetch.
    connect(&m_modelo, &QAbstractItemModel::rowsInserted, this,
            &TfrmPesquisaProduto::mostraQuantidade);
}

void TfrmPesquisaProduto::pesquisa(bool avisa) {
    paraDigitacao();
    const QString texto = caixaTexto()->text().trimmed();
    // Unlike the customer lookup, an explicit search never lists everything on empty text; it asks
    // the operator to type something.
    if (avisa && texto.isEmpty()) {
        ExibeMensagem(QStringLiteral("Digite algo para pesquisar."), QString(),
                      EstiloWin::MB_ICONINFORMATION);
        caixaTexto()->setFocus();
        return;
    }
    int achados = 0;
    ExecutaOperacao(QStringLiteral("Pesquisa de produtos"), [&] {
        achados = m_modelo.Pesquisa({texto, m_chkTodoCampo->isChecked(), m_campoOrdenar});
    });
    mostraQuantidade();
    if (achados > 0) {
        if (avisa) focaGrade();
        return;
    }
    // Quiet searches that find nothing end here, leaving the grid empty.
    if (!avisa || texto.isEmpty()) return;
    ExibeMensagem(QStringLiteral("Não foram encontrados produtos contendo \"") + texto +
                      QStringLiteral("\"."),
                  QString(), EstiloWin::MB_ICONINFORMATION);
    // After the message the box is cleared and a quiet search with the empty text runs; it cannot
    // recurse again because avisa is false.
    caixaTexto()->clear();
    pesquisa(false);
    caixaTexto()->setFocus();
}

void TfrmPesquisaProduto::mostraQuantidade() {
    m_barra->showMessage(QStringLiteral("Nº de produtos encontrados: %1%2")
                             .arg(m_modelo.rowCount())
                             .arg(m_modelo.canFetchMore({}) ? QStringLiteral("+") : QString()));
}

void TfrmPesquisaProduto::seleciona() {
    const ProdutoPesquisado* p = m_modelo.produto(grade()->currentIndex().row());
    if (!p) return;
    m_escolhido = *p;
    accept();
}

void TfrmPesquisaProduto::mostraFoto() {
    const ProdutoPesquisado* p = m_modelo.produto(grade()->currentIndex().row());
    if (p) MostraFotoProduto(this, m_banco, p->controle);
}

bool TfrmPesquisaProduto::teclaPropria(const QKeyEvent& tecla) {
    // Only F1, or Ctrl with F and no other modifier, is taken; Ctrl+Shift+F falls through to the
    // shared keys.
    if (tecla.key() != Qt::Key_F1 &&
        !(tecla.key() == Qt::Key_F && tecla.modifiers() == Qt::ControlModifier))
        return false;
    mostraFoto();
    return true;
}

void TfrmPesquisaProduto::enterNoTexto() {
    // Enter on an empty box moves to the grid instead of showing the "type something" message.
    if (caixaTexto()->text().trimmed().isEmpty())
        focaGrade();
    else
        pesquisa(true);
}

std::optional<QString> TfrmPesquisaProduto::Escolhe(QWidget* pai, BancoDados& banco,
                                                    const QString& textoInicial) {
    TfrmPesquisaProduto tela(pai, banco);
    const QString texto = textoInicial.trimmed();
    tela.caixaTexto()->setText(texto);
    tela.caixaTexto()->setFocus();
    // A non-empty initial text searches explicitly, so the not-found message or the move to the
    // grid comes before the dialog is shown. An empty initial text searches quietly.
    tela.pesquisa(!texto.isEmpty());
    if (tela.exec() != QDialog::Accepted || !tela.escolhido()) return std::nullopt;
    return QString::number(tela.escolhido()->controle);
}

}  // namespace emissor
