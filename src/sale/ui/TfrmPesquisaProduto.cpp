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
namespace {

constexpr int kEsperaDigitacaoMs = 250;

QPushButton* botao(const QString& texto, const char* nome, QWidget* pai) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);  // Enter is the dialog's own: it searches or chooses
    return b;
}

}  // namespace

TfrmPesquisaProduto::TfrmPesquisaProduto(QWidget* pai, BancoDados& banco)
    : QDialog(pai), m_banco(banco), m_modelo(banco) {
    GravaLog(QStringLiteral("Criando tela de Pesquisa de Produto"));
    montaTela();
    liga();
}

void TfrmPesquisaProduto::montaTela() {
    setObjectName(QStringLiteral("TfrmPesquisaProduto"));
    setWindowTitle(QStringLiteral("Pesquisa de produtos"));
    resize(780, 455);
    auto* rotulo =
        new QLabel(QStringLiteral("Digite a descrição ou código do produto para pesquisa"), this);
    m_edtPesquisa = new QLineEdit(this);
    m_edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));
    QFont fonte = m_edtPesquisa->font();
    fonte.setPixelSize(19);
    m_edtPesquisa->setFont(fonte);
    m_chkTodoCampo = new QCheckBox(QStringLiteral("Pesquisar em todo o campo"), this);
    m_chkTodoCampo->setObjectName(QStringLiteral("chkPesquisarTodoCampo"));
    m_chkTodoCampo->setToolTip(QStringLiteral(
        "Desmarcar esta opção caso queria pesquisar somente pelos caracteres iniciais"));
    m_chkTodoCampo->setChecked(leBooleano(ChaveConfig::Veldar_PesquisaProduto_TodoCampo));
    m_grade = new QTableView(this);
    m_grade->setObjectName(QStringLiteral("Grid"));
    m_grade->setModel(&m_modelo);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->horizontalHeader()->setSectionsClickable(true);
    m_grade->horizontalHeader()->setStretchLastSection(true);
    m_grade->setColumnWidth(ModeloPesquisaProdutos::ColProduto, 330);
    auto* rotuloGrade = new QLabel(QStringLiteral("&Resultado da pesquisa"), this);
    rotuloGrade->setBuddy(m_grade);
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
    layout->addWidget(m_edtPesquisa);
    layout->addLayout(botoes);
    layout->addWidget(rotuloGrade);
    layout->addWidget(m_grade, 1);
    layout->addWidget(m_barra);
}

void TfrmPesquisaProduto::liga() {
    m_digitacao.setSingleShot(true);
    m_digitacao.setInterval(kEsperaDigitacaoMs);
    connect(&m_digitacao, &QTimer::timeout, this, &TfrmPesquisaProduto::filtraDigitando);
    connect(m_edtPesquisa, &QLineEdit::textEdited, this, [this] { m_digitacao.start(); });
    connect(findChild<QPushButton*>(QStringLiteral("btnPesquisar")), &QPushButton::clicked, this,
            [this] { pesquisa(true); });
    connect(findChild<QPushButton*>(QStringLiteral("btnSelecionar")), &QPushButton::clicked, this,
            &TfrmPesquisaProduto::seleciona);
    connect(findChild<QPushButton*>(QStringLiteral("btnCancelar")), &QPushButton::clicked, this,
            &QDialog::reject);
    connect(m_grade, &QTableView::doubleClicked, this, &TfrmPesquisaProduto::seleciona);
    connect(m_grade->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        m_campoOrdenar = ModeloPesquisaProdutos::CampoDaColuna(coluna);
        pesquisa(false);
    });
    connect(m_chkTodoCampo, &QCheckBox::toggled, this, [this](bool marcado) {
        gravaBooleano(ChaveConfig::Veldar_PesquisaProduto_TodoCampo, marcado);
        if (m_modelo.rowCount() > 0) pesquisa(false);
    });
    connect(&m_modelo, &QAbstractItemModel::rowsInserted, this,
            &TfrmPesquisaProduto::mostraQuantidade);
    m_edtPesquisa->installEventFilter(this);
    m_grade->installEventFilter(this);
}

void TfrmPesquisaProduto::pesquisa(bool avisa) {
    m_digitacao.stop();
    const QString texto = m_edtPesquisa->text().trimmed();
    if (avisa && texto.isEmpty()) {
        ExibeMensagem(QStringLiteral("Digite algo para pesquisar."), QString(),
                      EstiloWin::MB_ICONINFORMATION);
        m_edtPesquisa->setFocus();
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
    if (!avisa || texto.isEmpty()) return;
    ExibeMensagem(QStringLiteral("Não foram encontrados produtos contendo \"") + texto +
                      QStringLiteral("\"."),
                  QString(), EstiloWin::MB_ICONINFORMATION);
    m_edtPesquisa->clear();
    pesquisa(false);
    m_edtPesquisa->setFocus();
}

void TfrmPesquisaProduto::filtraDigitando() { pesquisa(false); }

void TfrmPesquisaProduto::mostraQuantidade() {
    m_barra->showMessage(QStringLiteral("Nº de produtos encontrados: %1%2")
                             .arg(m_modelo.rowCount())
                             .arg(m_modelo.canFetchMore({}) ? QStringLiteral("+") : QString()));
}

void TfrmPesquisaProduto::focaGrade() {
    m_grade->setFocus();
    if (m_modelo.rowCount() > 0 && !m_grade->currentIndex().isValid())
        m_grade->setCurrentIndex(m_modelo.index(0, 0));
}

void TfrmPesquisaProduto::seleciona() {
    const ProdutoPesquisado* p = m_modelo.produto(m_grade->currentIndex().row());
    if (!p) return;
    m_escolhido = *p;
    accept();
}

void TfrmPesquisaProduto::mostraFoto() {
    const ProdutoPesquisado* p = m_modelo.produto(m_grade->currentIndex().row());
    if (p) MostraFotoProduto(this, m_banco, p->controle);
}

bool TfrmPesquisaProduto::eventFilter(QObject* alvo, QEvent* evento) {
    if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(alvo, evento);
    const auto* tecla = static_cast<QKeyEvent*>(evento);
    const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
    if (tecla->key() == Qt::Key_F1 ||
        (tecla->key() == Qt::Key_F && tecla->modifiers() == Qt::ControlModifier)) {
        mostraFoto();
        return true;
    }
    if (alvo == m_edtPesquisa && enter) {
        if (m_edtPesquisa->text().trimmed().isEmpty())
            focaGrade();
        else
            pesquisa(true);
        return true;
    }
    if (alvo == m_edtPesquisa && tecla->key() == Qt::Key_Down) {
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

std::optional<QString> TfrmPesquisaProduto::Escolhe(QWidget* pai, BancoDados& banco,
                                                    const QString& textoInicial) {
    TfrmPesquisaProduto tela(pai, banco);
    const QString texto = textoInicial.trimmed();
    tela.m_edtPesquisa->setText(texto);
    tela.m_edtPesquisa->setFocus();
    tela.pesquisa(!texto.isEmpty());
    if (tela.exec() != QDialog::Accepted || !tela.escolhido()) return std::nullopt;
    return QString::number(tela.escolhido()->controle);
}

}  // namespace emissor
