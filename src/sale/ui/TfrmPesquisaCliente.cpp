/*
 * Customer lookup over ModeloPesquisaClientes. pesquisa fills the model from the text box.
 * seleciona copies the current row's ClientePesquisado into m_escolhido and accepts, and
 * novoCliente registers a customer and then selects it through the same path. Escolhe runs a first
 * quiet search before showing the dialog and turns the choice into its Controle as text.
 */
#include "sale/ui/TfrmPesquisaCliente.h"

#include "frame/ContextoAplicacao.h"
#include "frame/ExibeMensagem.h"
#include "frame/Operacao.h"
#include "sale/CadastroCliente.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace emissor {
namespace {

const char* const kTextoPesquisa = "Digite o nome, CNPJ ou CPF do cliente para pesquisa";

}  // namespace

TfrmPesquisaCliente::TfrmPesquisaCliente(QWidget* pai, BancoDados& banco)
    : TfrmPesquisaBase(pai), m_banco(banco), m_modelo(banco) {
    montaTela();
}

void TfrmPesquisaCliente::montaTela() {
    setObjectName(QStringLiteral("TfrmPesquisaCliente"));
    setWindowTitle(QStringLiteral("Pesquisa de cliente"));
    resize(873, 640);
    auto* rotulo = new QLabel(QString::fromUtf8(kTextoPesquisa), this);
    rotulo->setObjectName(QStringLiteral("LabelPesquisa"));
    auto* edtPesq = new QLineEdit(this);
    edtPesq->setObjectName(QStringLiteral("edtPesq"));
    auto* pesquisar = botao(QStringLiteral("&Pesquisar"), "btPesquisar", this);
    auto* selecionar = botao(QStringLiteral("&Selecionar"), "btSelecionar", this);
    auto* novo = botao(QStringLiteral("&Novo cliente"), "btNovoCliente", this);
    novo->setToolTip(QStringLiteral("Cadastro rápido de novo cliente para venda"));
    auto* cancelar = botao(QStringLiteral("&Cancelar"), "btCancelar", this);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(edtPesq, 1);
    for (auto* b : {pesquisar, selecionar, novo, cancelar}) botoes->addWidget(b);
    QTableView* grade = criaGrade(QStringLiteral("DBGridCli"), &m_modelo);
    // The first column gets room for about 55 average characters of the grid's font.
    grade->setColumnWidth(0, 55 * grade->fontMetrics().averageCharWidth());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rotulo);
    layout->addLayout(botoes);
    layout->addWidget(grade, 1);
    ligaPesquisa(edtPesq, grade);
    connect(pesquisar, &QPushButton::clicked, this, [this] { pesquisa(true); });
    connect(selecionar, &QPushButton::clicked, this, &TfrmPesquisaCliente::seleciona);
    connect(novo, &QPushButton::clicked, this, &TfrmPesquisaCliente::novoCliente);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmPesquisaCliente::pesquisa(bool avisa) {
    paraDigitacao();
    const QString texto = caixaTexto()->text().trimmed();
    // Only an explicit search with an empty text asks before listing every customer. Refusing
    // shows the hint and returns the focus to the box. A quiet search with empty text goes ahead
    // without asking.
    if (avisa && texto.isEmpty() &&
        ExibeMensagem(QStringLiteral("Deseja exibir todos os clientes?"), QString(),
                      EstiloWin::MB_YESNO | EstiloWin::MB_ICONQUESTION) != mrSim) {
        ExibeMensagem(QString::fromUtf8(kTextoPesquisa), QString(), EstiloWin::MB_ICONINFORMATION);
        caixaTexto()->setFocus();
        return;
    }
    // achados stays 0, and so counts as nothing found, unless the operation's lambda assigns it.
    int achados = 0;
    ExecutaOperacao(QStringLiteral("Pesquisa de clientes"),
                    [&] { achados = m_modelo.Pesquisa(texto); });
    if (achados > 0) {
        // The grid takes the focus only on explicit searches, so typing is not interrupted.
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
        // MostraSo narrows the model to the new customer. A count of 0 means the customer just
        // registered cannot be listed, so the error box shows and the choice is dropped.
        if (novo && m_modelo.MostraSo(*novo) == 0) {
            ExibeMensagem(
                QStringLiteral("ERRO! O cliente cadastrado %1 não foi localizado.").arg(*novo),
                QString(), EstiloWin::MB_ICONERROR);
            novo.reset();
        }
    });
    if (!novo) return;
    caixaTexto()->clear();
    // With the model narrowed to one customer, row 0 is that customer. Clearing the box in code
    // starts no typing search that would replace it.
    grade()->setCurrentIndex(m_modelo.index(0, 0));
    seleciona();
}

void TfrmPesquisaCliente::seleciona() {
    const ClientePesquisado* c = m_modelo.cliente(grade()->currentIndex().row());
    // When the model gives no customer for the current row, the dialog stays open.
    if (!c) return;
    m_escolhido = *c;
    accept();
}

std::optional<QString> TfrmPesquisaCliente::Escolhe(QWidget* pai, BancoDados& banco,
                                                    const QString& textoInicial) {
    TfrmPesquisaCliente tela(pai, banco);
    tela.caixaTexto()->setText(textoInicial.trimmed());
    tela.caixaTexto()->setFocus();
    tela.pesquisa(false);
    // Being accepted without a chosen customer also counts as cancelled.
    if (tela.exec() != QDialog::Accepted || !tela.escolhido()) return std::nullopt;
    return QString::number(tela.escolhido()->controle);
}

}  // namespace emissor
