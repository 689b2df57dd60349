/*
 * Builds the card window over a CartaoSel rules object. The radio group and F1/F2 choose credit or
 * debit, and every spin box change reaches the rules. The enabling and focus of the spin box
 * follow what the rules answer. An event filter on every child handles F1, F2, Escape and Enter.
 * Because ajustaControles does nothing while the window is hidden, the first show applies the
 * rules' initial type. done makes the rules check the typed count before any close, including a
 * cancel.
 */
#include "payment/ui/TfrmCartaoSel.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace emissor {
namespace {

// Two digits may be typed, as in the original spin edit; the arrows stay within the limits,
// and a typed count out of them is refused when the window closes.
class SpinParcelas : public QSpinBox {
public:
    using QSpinBox::QSpinBox;
    void stepBy(int passos) override {
        // The arrows clamp to kMinParcelas..kMaxParcelas: a step up from kMaxParcelas stays at
        // kMaxParcelas.
        setValue(std::clamp(value() + passos, CartaoSel::kMinParcelas, CartaoSel::kMaxParcelas));
    }

protected:
    // Both arrows stay enabled even at the ends of the 0..99 range, so every step goes through the
    // clamp above.
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};

}  // namespace

TfrmCartaoSel::TfrmCartaoSel(TTipoPagamentoCartao FormaPagamento, QWidget* pai)
    : QDialog(pai), m_regras(FormaPagamento) {
    setWindowTitle(QStringLiteral("Pagamento com cartão"));
    setObjectName(QStringLiteral("frmCartaoSel"));
    montaJanela();
}

void TfrmCartaoSel::montaJanela() {
    rgTipo = new QGroupBox(QStringLiteral(" Tipo de cartão "), this);
    rgTipo->setObjectName(QStringLiteral("rgTipo"));
    auto* tipos = new QHBoxLayout(rgTipo);
    m_tipos = new QButtonGroup(this);
    auto* credito = new QRadioButton(QStringLiteral("F&1 - CRÉDITO"), rgTipo);
    auto* debito = new QRadioButton(QStringLiteral("F&2 - DÉBITO"), rgTipo);
    credito->setObjectName(QStringLiteral("credito"));
    debito->setObjectName(QStringLiteral("debito"));
    m_tipos->addButton(credito, CartaoSel::Credito);
    m_tipos->addButton(debito, CartaoSel::Debito);
    tipos->addWidget(credito);
    tipos->addWidget(debito);
    lbParcelas = new QLabel(QStringLiteral("Quantidade de &Parcelas"), this);
    edtParcelas = new SpinParcelas(this);
    edtParcelas->setObjectName(QStringLiteral("edtParcelas"));
    // The wide range lets any two digits be typed; the rules' limits are applied only by the
    // arrows and by done.
    edtParcelas->setRange(0, 99);
    edtParcelas->setValue(1);
    lbParcelas->setBuddy(edtParcelas);
    btFinalizar = new QPushButton(QStringLiteral("&Finalizar"), this);
    btFinalizar->setObjectName(QStringLiteral("btFinalizar"));
    btCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btCancelar->setObjectName(QStringLiteral("btCancelar"));

    auto* grade = new QGridLayout(this);
    grade->setSizeConstraint(QLayout::SetFixedSize);
    grade->addWidget(rgTipo, 0, 0, 1, 2);
    grade->addWidget(lbParcelas, 1, 0);
    grade->addWidget(edtParcelas, 1, 1);
    grade->addWidget(btFinalizar, 2, 0);
    grade->addWidget(btCancelar, 2, 1);

    // The id is the one given in addButton, so it maps straight back to a CartaoSel::Tipo.
    connect(m_tipos, &QButtonGroup::idClicked, this,
            [this](int id) { seleciona(CartaoSel::Tipo(id)); });
    // setValue calls from ajustaControles and done also come through here, so the rules always
    // hold the shown count.
    connect(edtParcelas, &QSpinBox::valueChanged, this,
            [this](int n) { m_regras.defineParcelas(n); });
    connect(btFinalizar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // The spin box's inner line edit is a child too and gets the filter; widgets created after
    // this line would not.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

void TfrmCartaoSel::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (m_ativado) return;
    m_ativado = true;
    // Before this point isVisible was false and ajustaControles returned early, so this is the
    // first time the controls reflect the rules.
    seleciona(m_regras.tipo());
}

void TfrmCartaoSel::seleciona(CartaoSel::Tipo tipo) {
    m_regras.seleciona(tipo);
    // No type selected: the group must show none, which an exclusive group cannot.
    m_tipos->setExclusive(false);
    // A type that matches neither id leaves both buttons unchecked.
    for (QAbstractButton* b : m_tipos->buttons()) b->setChecked(m_tipos->id(b) == tipo);
    m_tipos->setExclusive(true);
    ajustaControles();
}

void TfrmCartaoSel::ajustaControles() {
    // While hidden nothing is set, and showEvent calls seleciona again on the first show.
    if (!isVisible()) return;
    edtParcelas->setValue(m_regras.parcelas());
    edtParcelas->setEnabled(m_regras.parcelasHabilitadas());
    // The focus goes to the spin box when the rules enable it, otherwise to "&Finalizar" if that
    // button is enabled.
    if (m_regras.parcelasHabilitadas())
        edtParcelas->setFocus();
    else if (btFinalizar->isEnabled())
        btFinalizar->setFocus();
}

bool TfrmCartaoSel::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        // F1 and F2 are consumed from any child, so the focused widget never receives them.
        if (tecla == Qt::Key_F1 || tecla == Qt::Key_F2) {
            seleciona(tecla == Qt::Key_F1 ? CartaoSel::Credito : CartaoSel::Debito);
            return true;
        }
        if (tecla == Qt::Key_Escape) {
            // Escape clicks "&Cancelar", so the close still passes through done and its count
            // check.
            btCancelar->click();
            return true;
        }
        // Keys typed in the spin box reach its inner line edit, whose parent is the spin box.
        const bool noEdit = objeto == edtParcelas || objeto->parent() == edtParcelas;
        if (noEdit && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
            // Enter in the count moves the focus to "&Finalizar" instead of closing the window.
            btFinalizar->setFocus();
            return true;
        }
    } else if (objeto == rgTipo && evento->type() == QEvent::FocusOut) {
        // Leaving the type group applies the rules to the controls again.
        ajustaControles();
    }
    return QDialog::eventFilter(objeto, evento);
}

void TfrmCartaoSel::done(int codigo) {
    // Text typed but not yet converted is committed first, so the rules judge what the cashier
    // sees.
    edtParcelas->interpretText();
    m_regras.defineParcelas(edtParcelas->value());
    if (!m_regras.podeFechar()) {
        // On a refusal the spin box shows the rules' count and gets the focus; the window stays
        // open whatever the button.
        edtParcelas->setValue(m_regras.parcelas());
        edtParcelas->setFocus();
        return;
    }
    QDialog::done(codigo);
}

}  // namespace emissor
