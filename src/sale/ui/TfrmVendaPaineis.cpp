// The sale window's panels around the grid: the logotype above it, the salespeople beside the
// payment, and the grid's columns widened as the window grows.
#include "frame/Operacao.h"
#include "sale/CaixasVenda.h"
#include "sale/LargurasGrade.h"
#include "sale/Logotipo.h"
#include "sale/VendedoresVenda.h"
#include "sale/ui/GradeVenda.h"
#include "sale/ui/TfrmVenda.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace emissor {

QWidget* TfrmVenda::montaLogotipo() {
    PainelSuperior = new QWidget(this);
    PainelSuperior->setObjectName(QStringLiteral("PainelSuperior"));
    PainelSuperior->setFixedHeight(65);
    Logotipo = new QLabel(PainelSuperior);
    Logotipo->setObjectName(QStringLiteral("Logotipo"));
    Logotipo->setAlignment(Qt::AlignCenter);
    auto* camada = new QVBoxLayout(PainelSuperior);
    camada->setContentsMargins(0, 0, 0, 0);
    camada->addWidget(Logotipo);
    PainelSuperior->hide();
    // A click waits out the double-click time, so that a double-click can still recentre.
    m_cliqueLogotipo = new QTimer(this);
    m_cliqueLogotipo->setSingleShot(true);
    m_cliqueLogotipo->setInterval(QApplication::doubleClickInterval());
    connect(m_cliqueLogotipo, &QTimer::timeout, this, [this] {
        opera(QStringLiteral("OcultarLogotipo"), [this] {
            if (caixas::Pergunta(QStringLiteral("Deseja ocultar o logotipo?")))
                PainelSuperior->hide();
        });
    });
    LogotipoTela logo;
    ExecutaOperacao(QStringLiteral("Logotipo"), [&] { logo = LogotipoDaTelaVenda(m_banco); });
    if (!logo.imagem.isNull()) {
        Logotipo->setPixmap(QPixmap::fromImage(logo.imagem));
        Logotipo->setScaledContents(logo.ajusta);
        PainelSuperior->setFixedHeight(logo.imagem.height());
        PainelSuperior->show();
    }
    return PainelSuperior;
}

bool TfrmVenda::eventoDoLogotipo(QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease) {
        // The release that ends a double-click is no click of its own.
        if (!m_duploClique) m_cliqueLogotipo->start();
        m_duploClique = false;
        return true;
    }
    if (e->type() == QEvent::MouseButtonDblClick) {
        m_cliqueLogotipo->stop();
        m_duploClique = true;
        const bool centrado = Logotipo->alignment() == Qt::AlignCenter;
        Logotipo->setAlignment(centrado ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignCenter);
        return true;
    }
    return false;
}

void TfrmVenda::mostraVendedores(bool comboPagamento) {
    const TelaVendedores t = VendedoresDaTela(m_banco, comboPagamento);
    for (const VendedorVenda& v : t.vendedores) ComboVendedor->addItem(v.nome, v.controle);
    ComboVendedor->setCurrentIndex(t.preselecionado > 0 ? ComboVendedor->findData(t.preselecionado)
                                                        : -1);
    LabelVendedor->setVisible(t.mostraCombo);
    ComboVendedor->setVisible(t.mostraCombo);
    if (t.larguraTotal > 0) lbTotal->setFixedWidth(t.larguraTotal);
}

void TfrmVenda::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    if (Grid) ajustaColunas();
}

// The layout has already given the grid its new width when the window hears of the resize.
void TfrmVenda::ajustaColunas() {
    QList<ColunaGrade> colunas;
    for (int i = 0; i < Grid->model()->columnCount(); ++i)
        colunas.append({Grid->columnWidth(i), !Grid->isColumnHidden(i)});
    const QList<int> larguras = LargurasColunasVenda(Grid->width(), m_fonteGrade, colunas,
                                                     !Grid->verticalHeader()->isHidden());
    for (int i = 0; i < larguras.size(); ++i) Grid->setColumnWidth(i, larguras[i]);
}

}  // namespace emissor
