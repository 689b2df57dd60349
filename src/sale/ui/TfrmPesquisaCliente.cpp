#include "sale/ui/TfrmPesquisaCliente.h"

#include "frame/ContextoAplicacao.h"
#include "frame/ExibeMensagem.h"
#include "frame/Operacao.h"
#include "sale/CadastroCliente.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace emissor {
namespace {

constexpr int kEsperaDigitacaoMs = 250;
const char* const kTextoPesquisa = "Digite o nome, CNPJ ou CPF do cliente para pesquisa";

QPushButton* botao(const QString& texto, const char* nome, QWidget* pai) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);  // Enter is the dialog's own: it searches or chooses
    return b;
}

}  // namespace

TfrmPesquisaCliente::TfrmPesquisaCliente(QWidget* pai, BancoDados& banco)
    : QDialog(pai), m_banco(banco), m_modelo(banco) {
    montaTela();
    liga();
}

void TfrmPesquisaCliente::montaTela() {
    setObjectName(QStringLiteral("TfrmPesquisaCliente"));
    setWindowTitle(QStringLiteral("Pesquisa de cliente"));
    resize(873, 640);
    auto* rotulo = new QLabel(QString::fromUtf8(kTextoPesquisa), this);
    rotulo->setObjectName(QStringLiteral("LabelPesquisa"));
    m_edtPesq = new QLineEdit(this);
    m_edtPesq->setObjectName(QStringLiteral("edtPesq"));
    auto* novo = botao(QStringLiteral("&Novo cliente"), "btNovoCliente", this);
    novo->setToolTip(QStringLiteral("Cadastro rápido de novo cliente para venda"));
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(m_edtPesq, 1);
    for (auto* b : {botao(QStringLiteral("&Pesquisar"), "btPesquisar", this),
                    botao(QStringLiteral("&Selecionar"), "btSelecionar", this), novo,
                    botao(QStringLiteral("&Cancelar"), "btCancelar", this)})
        botoes->addWidget(b);
    m_grade = new QTableView(this);
    m_grade->setObjectName(QStringLiteral("DBGridCli"));
    m_grade->setModel(&m_modelo);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->horizontalHeader()->setStretchLastSection(true);
    m_grade->setColumnWidth(0, 55 * m_grade->fontMetrics().averageCharWidth());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rotulo);
    layout->addLayout(botoes);
    layout->addWidget(m_grade, 1);
}

void TfrmPesquisaCliente::liga() {
    m_digitacao.setSingleShot(true);
    m_digitacao.setInterval(kEsperaDigitacaoMs);
    connect(&m_digitacao, &QTimer::timeout, this, [this] { pesquisa(false); });
    connect(m_edtPesq, &QLineEdit::textEdited, this, [this] { m_digitacao.start(); });
    connect(findChild<QPushButton*>(QStringLiteral("btPesquisar")), &QPushButton::clicked, this,
            [this] { pesquisa(true); });
    connect(findChild<QPushButton*>(QStringLiteral("btSelecionar")), &QPushButton::clicked, this,
            &TfrmPesquisaCliente::seleciona);
    connect(findChild<QPushButton*>(QStringLiteral("btNovoCliente")), &QPushButton::clicked, this,
            &TfrmPesquisaCliente::novoCliente);
    connect(findChild<QPushButton*>(QStringLiteral("btCancelar")), &QPushButton::clicked, this,
            &QDialog::reject);
    connect(m_grade, &QTableView::doubleClicked, this, &TfrmPesquisaCliente::seleciona);
    m_edtPesq->installEventFilter(this);
    m_grade->installEventFilter(this);
}

void TfrmPesquisaCliente::pesquisa(bool avisa) {
    m_digitacao.stop();
    const QString texto = m_edtPesq->text().trimmed();
    if (avisa && texto.isEmpty() &&
        ExibeMensagem(QStringLiteral("Deseja exibir todos os clientes?"), QString(),
                      EstiloWin::MB_YESNO | EstiloWin::MB_ICONQUESTION) != mrSim) {
        ExibeMensagem(QString::fromUtf8(kTextoPesquisa), QString(), EstiloWin::MB_ICONINFORMATION);
        m_edtPesq->setFocus();
        return;
    }
    int achados = 0;
    ExecutaOperacao(QStringLiteral("Pesquisa de clientes"),
                    [&] { achados = m_modelo.Pesquisa(texto); });
    if (achados > 0) {
        if (avisa) focaGrade();
    } else if (avisa) {
        ExibeMensagem(QStringLiteral("Não foi localizado nenhum cliente."), QString(),
                      EstiloWin::MB_ICONINFORMATION);
    }
}

void TfrmPesquisaCliente::novoCliente() {
    std::optional<qint64> novo;
    ExecutaOperacao(QStringLiteral("Cadastro de cliente"), [&] {
        novo = CadastroRapidoCliente(m_banco, sessao().usuario.controle);
        if (novo && m_modelo.MostraSo(*novo) == 0) {
            ExibeMensagem(
                QStringLiteral("ERRO! O cliente cadastrado %1 não foi localizado.").arg(*novo),
                QString(), EstiloWin::MB_ICONERROR);
            novo.reset();
        }
    });
    if (!novo) return;
    m_edtPesq->clear();
    m_grade->setCurrentIndex(m_modelo.index(0, 0));
    seleciona();
}

void TfrmPesquisaCliente::focaGrade() {
    m_grade->setFocus();
    if (m_modelo.rowCount() > 0 && !m_grade->currentIndex().isValid())
        m_grade->setCurrentIndex(m_modelo.index(0, 0));
}

void TfrmPesquisaCliente::seleciona() {
    const ClientePesquisado* c = m_modelo.cliente(m_grade->currentIndex().row());
    if (!c) return;
    m_escolhido = *c;
    accept();
}

bool TfrmPesquisaCliente::eventFilter(QObject* alvo, QEvent* evento) {
    if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(alvo, evento);
    const auto* tecla = static_cast<QKeyEvent*>(evento);
    const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
    if (alvo == m_edtPesq && enter) {
        pesquisa(true);
        return true;
    }
    if (alvo == m_edtPesq && tecla->key() == Qt::Key_Down) {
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

std::optional<QString> TfrmPesquisaCliente::Escolhe(QWidget* pai, BancoDados& banco,
                                                    const QString& textoInicial) {
    TfrmPesquisaCliente tela(pai, banco);
    tela.m_edtPesq->setText(textoInicial.trimmed());
    tela.m_edtPesq->setFocus();
    tela.pesquisa(false);
    if (tela.exec() != QDialog::Accepted || !tela.escolhido()) return std::nullopt;
    return QString::number(tela.escolhido()->controle);
}

}  // namespace emissor
