/*
 * Builds the mixed-payment window over a PagamentoMisto rules object. The grid has one row per
 * payment line: a read-only name and an amount edit that passes each typed text to
 * defineValorLinha. Each line also gets an entry in " &Pagamento único ", placed in a
 * non-exclusive group because the rules decide the selection. Large hidden labels show the balance
 * and the change, followed by the receivables box, the buttons and a two-panel status bar. The
 * constructor builds the widgets, then the lines, then installs the event filter, and only then
 * calls atualiza.
 */
#include "payment/ui/TfrmPagamentoMisto.h"

#include "payment/ValorTexto.h"
#include "payment/ui/EditValor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace emissor {
namespace {

QLabel* rotuloGrande(const QString& nome, const char* cor, QWidget* pai) {
    auto* l = new QLabel(pai);
    l->setObjectName(nome);
    l->setAlignment(Qt::AlignCenter);
    // The colour name is put into the style sheet as given; each label starts hidden.
    l->setStyleSheet(QStringLiteral("color: %1; font: bold 40pt \"Arial\";").arg(cor));
    l->hide();
    return l;
}

QPushButton* botao(const QString& nome, const QString& texto, const QString& dica, QWidget* pai) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setToolTip(dica);
    return b;
}

}  // namespace

TfrmPagamentoMisto::TfrmPagamentoMisto(const PedidoPagamentoMisto& pedido, QWidget* pai)
    : QDialog(pai, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_regras(pedido) {
    setWindowTitle(QStringLiteral("Pagamento"));
    setObjectName(QStringLiteral("frmPagamentoMisto"));
    montaJanela();
    // montaLinhas needs the grid, the entry group and btnCancel, which exist only after
    // montaJanela and montaRodape.
    montaLinhas();
    // Installed after montaLinhas, so every cell edit and entry created there is filtered too.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    atualiza();
}

void TfrmPagamentoMisto::montaJanela() {
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Label2 = new QLabel(QStringLiteral("Pagamento &misto"), this);
    // Column 0 holds the line name and column 1 the amount edit.
    grdPagamentos = new QTableWidget(0, 2, this);
    grdPagamentos->setObjectName(QStringLiteral("grdPagamentos"));
    grdPagamentos->horizontalHeader()->hide();
    grdPagamentos->verticalHeader()->hide();
    grdPagamentos->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grdPagamentos->verticalHeader()->setDefaultSectionSize(20);
    grdPagamentos->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdPagamentos->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The grid never takes the focus, so Tab moves between the cell edits in the order set in
    // montaLinhas.
    grdPagamentos->setFocusPolicy(Qt::NoFocus);
    QFont fonte = grdPagamentos->font();
    fonte.setPointSize(13);
    fonte.setBold(true);
    grdPagamentos->setFont(fonte);
    grdPagamentos->setMinimumWidth(420);
    RgPagamentoUnico = new QGroupBox(QStringLiteral(" &Pagamento único "), this);
    RgPagamentoUnico->setLayout(new QVBoxLayout);
    m_entradas = new QButtonGroup(this);
    m_entradas->setExclusive(false);  // the rules decide which entry, if any, is selected
    // The id is the line index i given to addButton in montaLinhas.
    connect(m_entradas, &QButtonGroup::idClicked, this, &TfrmPagamentoMisto::entradaClicada);

    auto* meio = new QHBoxLayout;
    meio->addWidget(grdPagamentos, 1);
    meio->addWidget(RgPagamentoUnico);
    layout->addWidget(Label2);
    layout->addLayout(meio);
    LabelTroca = new QLabel(this);
    LabelTroca->setObjectName(QStringLiteral("LabelTroca"));
    LabelTroca->setStyleSheet(QStringLiteral("color: green; font: bold 13pt;"));
    LabelTroca->hide();
    LabelTituloFaltaPagar_Troco = new QLabel(this);
    LabelTituloFaltaPagar_Troco->setObjectName(QStringLiteral("LabelTituloFaltaPagar_Troco"));
    LabelTituloFaltaPagar_Troco->setStyleSheet(QStringLiteral("font: 16pt;"));
    LabelFaltaPagar = rotuloGrande(QStringLiteral("LabelFaltaPagar"), "red", this);
    LabelTroco = rotuloGrande(QStringLiteral("LabelTroco"), "green", this);
    ChkLancaCr = new QCheckBox(QStringLiteral("&Lançar em contas à receber"), this);
    ChkLancaCr->setObjectName(QStringLiteral("ChkLancaCr"));
    ChkLancaCr->setStyleSheet(QStringLiteral("font: 16pt;"));
    // clicked fires only for the user, not for setChecked, so checking the box from code does not
    // call lancaCrClicado.
    connect(ChkLancaCr, &QCheckBox::clicked, this, &TfrmPagamentoMisto::lancaCrClicado);
    for (QWidget* w :
         {static_cast<QWidget*>(LabelTroca), static_cast<QWidget*>(LabelTituloFaltaPagar_Troco),
          static_cast<QWidget*>(LabelFaltaPagar), static_cast<QWidget*>(LabelTroco),
          static_cast<QWidget*>(ChkLancaCr)})
        layout->addWidget(w);
    layout->addWidget(montaRodape());
}

QWidget* TfrmPagamentoMisto::montaRodape() {
    auto* rodape = new QWidget(this);
    auto* layout = new QVBoxLayout(rodape);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* botoes = new QHBoxLayout;
    btnOK = botao(QStringLiteral("btnOK"), QStringLiteral("&Finalizar"),
                  QStringLiteral("Finalizar a venda atual"), rodape);
    btnCancel = botao(QStringLiteral("btnCancel"), QStringLiteral("&Cancelar"),
                      QStringLiteral("Cancelar a venda atual"), rodape);
    btnVoltar = botao(QStringLiteral("btnVoltar"), QStringLiteral("&Voltar"),
                      QStringLiteral("Volta para a tela de vendas (ESC)"), rodape);
    connect(btnOK, &QPushButton::clicked, this, &TfrmPagamentoMisto::finalizar);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmPagamentoMisto::cancelar);
    // "&Voltar" closes with ResultadoMisto::Voltar rather than the result of finalizar or
    // cancelar.
    connect(btnVoltar, &QPushButton::clicked, this, [this] { fecha(ResultadoMisto::Voltar); });
    botoes->addWidget(btnOK);
    botoes->addWidget(btnCancel);
    botoes->addWidget(btnVoltar);
    layout->addLayout(botoes);
    SB_Total = new QStatusBar(rodape);
    SB_Total->setSizeGripEnabled(false);
    m_painelTotal = new QLabel(SB_Total);
    m_painelTotal->setObjectName(QStringLiteral("SB_Total0"));
    m_painelPago = new QLabel(SB_Total);
    m_painelPago->setObjectName(QStringLiteral("SB_Total1"));
    // With a stretch of 1 each, the two panels share the status bar's width equally.
    SB_Total->addWidget(m_painelTotal, 1);
    SB_Total->addWidget(m_painelPago, 1);
    layout->addWidget(SB_Total);
    return rodape;
}

void TfrmPagamentoMisto::montaLinhas() {
    const QList<LinhaPagamento>& linhas = m_regras.cdsEst7();
    grdPagamentos->setRowCount(int(linhas.size()));
    QWidget* anterior = nullptr;
    for (int i = 0; i < linhas.size(); ++i) {
        const QString nome = linhas[i].Recebimento.trimmed();
        auto* item = new QTableWidgetItem(nome);
        // The name cell is enabled but can be neither selected nor edited.
        item->setFlags(Qt::ItemIsEnabled);
        // Controle is kept with the name item and, below, as a property of the edit, so either one
        // identifies the line.
        item->setData(Qt::UserRole, linhas[i].Controle);
        grdPagamentos->setItem(i, 0, item);
        QLineEdit* celula = CriaEditValor(grdPagamentos);
        celula->setObjectName(QStringLiteral("valor%1").arg(i));
        celula->setProperty("Controle", linhas[i].Controle);
        celula->setFrame(false);
        // textEdited fires only on typing, so text set by the window is not written back. The
        // typed text goes through ValorDoTexto: "12,50" sends 12,50 and an emptied cell sends 0.
        connect(celula, &QLineEdit::textEdited, this, [this, i](const QString& texto) {
            m_regras.defineValorLinha(i, ValorDoTexto(texto));
        });
        grdPagamentos->setCellWidget(i, 1, celula);
        m_celulas.append(celula);
        // The tab order follows the rows from top to bottom.
        if (anterior) setTabOrder(anterior, celula);
        anterior = celula;

        const QString n = QString::number(i + 1);
        // "&1 - name" gives the entry the mnemonic digit i + 1, and the tooltip names the matching
        // function key.
        auto* entrada = new QRadioButton(QStringLiteral("&") + n + QStringLiteral(" - ") + nome,
                                         RgPagamentoUnico);
        entrada->setToolTip(nome + QStringLiteral(" (F") + n + QStringLiteral(")"));
        RgPagamentoUnico->layout()->addWidget(entrada);
        m_entradas->addButton(entrada, i);
    }
    // The mnemonic of "Pagamento &misto" focuses the first amount cell; with no lines it has no
    // buddy.
    if (!m_celulas.isEmpty()) Label2->setBuddy(m_celulas.first());
    // With kEntradasSemF9 (8) lines the tooltip gains "(F9)"; with 9 or more it does not.
    if (linhas.size() <= PagamentoMisto::kEntradasSemF9)
        btnCancel->setToolTip(btnCancel->toolTip() + QStringLiteral(" (F9)"));
}

}  // namespace emissor
