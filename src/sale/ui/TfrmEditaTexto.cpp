/*
 * A modal multi-line text editor. The caption and prompt come from the PedidoTexto, and the
 * initial value is shown trimmed. Edita runs the dialog and returns the confirmed text, trimmed,
 * or nothing on cancel.
 */
#include "sale/ui/TfrmEditaTexto.h"

#include "frame/Interacao.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace emissor {

TfrmEditaTexto::TfrmEditaTexto(const PedidoTexto& pedido, QWidget* pai)
    : QDialog(pai), m_texto(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("TfrmEditaTexto"));
    setWindowTitle(pedido.titulo);
    resize(445, 200);
    auto* rotulo = new QLabel(pedido.prompt, this);
    // Plain text format, so a prompt with markup-like characters is shown exactly as given.
    rotulo->setTextFormat(Qt::PlainText);
    m_texto->setObjectName(QStringLiteral("Memo"));
    m_texto->setFont(QFont(QStringLiteral("Courier New"), 10));
    m_texto->setPlainText(pedido.valorInicial.trimmed());
    // Enter breaks a line here; OK is pressed, never the default.
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    cancelar->setObjectName(QStringLiteral("btnCancelar"));
    for (QPushButton* b : {ok, cancelar}) {
        // Turning off autoDefault keeps either button from becoming the dialog's default when it
        // gets the focus by Tab.
        b->setAutoDefault(false);
        b->setCursor(Qt::PointingHandCursor);
    }
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto* botoes = new QVBoxLayout;
    botoes->addWidget(ok);
    botoes->addWidget(cancelar);
    botoes->addStretch();
    auto* grade = new QGridLayout(this);
    grade->addWidget(rotulo, 0, 0);
    grade->addWidget(m_texto, 1, 0);
    grade->addLayout(botoes, 1, 1);
    m_texto->setFocus();
}

std::optional<QString> TfrmEditaTexto::resposta() const {
    // result() is read after exec returns; Esc or closing the window leaves it Rejected, so
    // nothing is answered.
    if (result() != QDialog::Accepted) return std::nullopt;
    return m_texto->toPlainText().trimmed();
}

std::optional<QString> TfrmEditaTexto::Edita(QWidget* pai, const PedidoTexto& pedido) {
    TfrmEditaTexto janela(pedido, pai);
    janela.exec();
    return janela.resposta();
}

}  // namespace emissor
