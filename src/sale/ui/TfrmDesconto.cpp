/*
 * Builds the discount dialog from three radio kinds, a label, a filtered text box and "&Aplicar".
 * The button ids 0 to 2 are cast straight to TipoDesconto. Choosing a kind relabels the box and
 * refills it. "&Aplicar" hands the text to CalculaPercentualDesconto, and only on success stores
 * the answer and accepts, so resposta() stays empty when the window is closed any other way.
 */
#include "sale/ui/TfrmDesconto.h"

#include "frame/GravaLog.h"
#include "sale/CaixasVenda.h"
#include "sale/Desconto.h"
#include "sale/FormatoVenda.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace emissor {

TfrmDesconto::TfrmDesconto(const PedidoDesconto& pedido, QWidget* parent)
    : QDialog(parent), m_pedido(pedido) {
    GravaLog(QStringLiteral("Criando tela de desconto"));
    setObjectName(QStringLiteral("frmDesconto"));
    setWindowTitle(QStringLiteral("Desconto"));
    auto* grupo = new QGroupBox(QStringLiteral(" Tipo de desconto "), this);
    auto* radios = new QVBoxLayout(grupo);
    grpTipo = new QButtonGroup(this);
    const QStringList tipos{QStringLiteral("&Percentual"), QStringLiteral("&Valor"),
                            QStringLiteral("&Total")};
    for (int i = 0; i < tipos.size(); ++i) {
        auto* r = new QRadioButton(tipos.at(i), grupo);
        grpTipo->addButton(r, i);
        radios->addWidget(r);
    }
    LabelDesconto = new QLabel(this);
    edtDesconto = new QLineEdit(this);
    edtDesconto->setObjectName(QStringLiteral("edtDesconto"));
    edtDesconto->installEventFilter(this);
    btnAplicar = new QPushButton(QStringLiteral("&Aplicar"), this);
    btnAplicar->setObjectName(QStringLiteral("btnAplicar"));
    btnAplicar->setDefault(true);
    auto* coluna = new QVBoxLayout(this);
    for (QWidget* w : {static_cast<QWidget*>(grupo), static_cast<QWidget*>(LabelDesconto),
                       static_cast<QWidget*>(edtDesconto), static_cast<QWidget*>(btnAplicar)})
        coluna->addWidget(w);
    connect(grpTipo, &QButtonGroup::idClicked, this, &TfrmDesconto::escolheTipo);
    connect(btnAplicar, &QPushButton::clicked, this, &TfrmDesconto::aplica);
    const int tipo = int(pedido.tipoInicial);
    // A tipoInicial outside 0 to 2 falls back to the first kind. escolheTipo is then called by
    // hand because setChecked does not emit idClicked.
    grpTipo->button(tipo >= 0 && tipo <= 2 ? tipo : 0)->setChecked(true);
    escolheTipo(grpTipo->checkedId());
}

void TfrmDesconto::escolheTipo(int tipo) {
    static const char* const rotulos[] = {"Percentual", "Valor", "Valor total da venda"};
    static const char* const dicas[] = {"Informe o percentual de desconto",
                                        "Informe o valor do desconto",
                                        "Informe o valor total que deseja para a venda"};
    LabelDesconto->setText(QString::fromUtf8(rotulos[tipo]));
    edtDesconto->setToolTip(QString::fromUtf8(dicas[tipo]));
    // Only the Total kind starts from the sale's current total, formatted as money. Switching
    // kinds drops whatever was typed.
    edtDesconto->setText(tipo == int(TipoDesconto::Total) ? FormataNumeroMoeda(m_pedido.totalVenda)
                                                          : QString());
    edtDesconto->setFocus();
}

// Enter goes to "&Aplicar"; only digits and one comma, fewer than 10 characters.
bool TfrmDesconto::eventFilter(QObject* o, QEvent* e) {
    if (o != edtDesconto || e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        btnAplicar->setFocus();
        return true;
    }
    const QString t = k->text();
    // Keys with no text or with a control character, such as Backspace, Delete and the arrows,
    // reach the box untouched.
    if (t.isEmpty() || t.at(0).unicode() < 32) return false;
    const QChar c = t.at(0);
    // Example: with "12,5" in the box a digit is accepted and a second comma is swallowed; once
    // the box holds 10 characters, nothing more is accepted.
    const bool aceito =
        edtDesconto->text().size() < 10 &&
        (c.isDigit() || (c == QLatin1Char(',') && !edtDesconto->text().contains(QLatin1Char(','))));
    return !aceito;
}

void TfrmDesconto::aplica() {
    const TipoDesconto tipo = TipoDesconto(grpTipo->checkedId());
    QString texto = edtDesconto->text().trimmed();
    // Dots are stripped, so a formatted total such as 1.234,50 is read as 1234,50 by both the
    // calculation and LeNumero.
    texto.remove(QLatin1Char('.'));
    const Resultado<DecimalExato> r = CalculaPercentualDesconto(tipo, texto, m_pedido);
    // On a rejected text the error box shows and the dialog stays open for another try.
    if (!r) {
        caixas::Erro(r.erro());
        return;
    }
    // The answer keeps the percentage, the kind and the typed number, which is zero when LeNumero
    // cannot read it.
    m_resposta = RespostaDesconto{*r, tipo, LeNumero(texto).value_or(DecimalExato())};
    accept();
}

}  // namespace emissor
