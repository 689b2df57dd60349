/*
 * Collects an address the recipient is missing for this CF-e, on an editable copy of the
 * recipient. Each show reloads the fields from that copy and resets m_salvo. continuar checks the
 * typed address with ConfereEnderecoCliente and stays open on any problem. A clean address is
 * written into the copy, m_salvo is set, and the dialog accepts. Every close path runs through
 * done, which asks before leaving without a saved address and, on Yes, clears the copy; resposta()
 * then returns the copy and whether to update the customer's record.
 */
#include "fiscal/ui/TfrmEnderecoCliente.h"

#include "fiscal/DadosCFeEndereco.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace emissor {
namespace {

QLineEdit* edit(const char* nome, QWidget* pai) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

}  // namespace

// Copies destinatario, so the caller's object is never edited; the result is read back through
// resposta().
TfrmEnderecoCliente::TfrmEnderecoCliente(const TDadosDestinatario& destinatario, QWidget* pai)
    : QDialog(pai), m_destinatario(destinatario) {
    montaJanela();
    connect(btContinuar, &QPushButton::clicked, this, &TfrmEnderecoCliente::continuar);
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmEnderecoCliente::montaJanela() {
    setObjectName(QStringLiteral("TfrmEnderecoCliente"));
    setWindowTitle(QStringLiteral("Endereço do cliente"));
    setFixedSize(427, 357);
    LabelNomeCliente = new QLabel(QStringLiteral("Cliente:"), this);
    LabelNomeCliente->setObjectName(QStringLiteral("LabelNomeCliente"));
    auto* aviso = new QLabel(
        QStringLiteral("O endereço deste cliente está incompleto, preencha os dados:"), this);
    aviso->setStyleSheet(QStringLiteral("color: red;"));
    EditLogradouro = edit("EditLogradouro", this);
    EditNumero = edit("EditNumero", this);
    EditComplemento = edit("EditComplemento", this);
    EditBairro = edit("EditBairro", this);
    EditCidade = edit("EditCidade", this);
    EditCEP = edit("EditCEP", this);
    ComboEstado = new QComboBox(this);
    ComboEstado->setObjectName(QStringLiteral("ComboEstado"));
    // Editable, so a state code not in SiglasEstados can still be typed; continuar reads it from
    // currentText.
    ComboEstado->setEditable(true);
    ComboEstado->addItems(SiglasEstados());
    chkAtualizar = new QCheckBox(QStringLiteral("Atualizar dados no cadastro do cliente"), this);
    chkAtualizar->setObjectName(QStringLiteral("chkAtualizar"));
    // Starts checked, so unless the operator unticks it a saved address also asks for the
    // customer's record to be updated.
    chkAtualizar->setChecked(true);
    btContinuar = new QPushButton(QStringLiteral("&Continuar"), this);
    btContinuar->setObjectName(QStringLiteral("btContinuar"));
    btCancelar = new QPushButton(QStringLiteral("C&ancelar"), this);
    btCancelar->setObjectName(QStringLiteral("btCancelar"));

    auto* formulario = new QFormLayout;
    formulario->addRow(QStringLiteral("Logradouro"), EditLogradouro);
    formulario->addRow(QStringLiteral("Número"), EditNumero);
    formulario->addRow(QStringLiteral("Complemento"), EditComplemento);
    formulario->addRow(QStringLiteral("Bairro"), EditBairro);
    formulario->addRow(QStringLiteral("Cidade"), EditCidade);
    formulario->addRow(QStringLiteral("Estado"), ComboEstado);
    formulario->addRow(QStringLiteral("CEP"), EditCEP);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btContinuar);
    botoes->addWidget(btCancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelNomeCliente);
    layout->addWidget(aviso);
    layout->addLayout(formulario);
    layout->addWidget(chkAtualizar);
    layout->addLayout(botoes);
    // The focus goes in the order the fields are shown.
    const QList<QWidget*> campos{EditLogradouro, EditNumero,  EditComplemento, EditBairro,
                                 EditCidade,     ComboEstado, EditCEP};
    // Each field gets the Enter filter and is chained after the previous one. The check box and
    // buttons follow CEP unfiltered, so Enter there is left to Qt.
    for (qsizetype i = 0; i < campos.size(); ++i) {
        campos.at(i)->installEventFilter(this);
        if (i > 0) setTabOrder(campos.at(i - 1), campos.at(i));
    }
    setTabOrder(EditCEP, chkAtualizar);
    setTabOrder(chkAtualizar, btContinuar);
    setTabOrder(btContinuar, btCancelar);
}

void TfrmEnderecoCliente::showEvent(QShowEvent* evento) {
    // Reset on every show, so a reopened dialog must be continued again before done lets it close
    // quietly.
    m_salvo = false;
    LabelNomeCliente->setText(QStringLiteral("Cliente: ") + m_destinatario.Nome);
    EditLogradouro->setText(m_destinatario.Logradouro);
    EditNumero->setText(m_destinatario.Numero);
    EditComplemento->setText(m_destinatario.Complemento);
    EditBairro->setText(m_destinatario.Bairro);
    EditCidade->setText(m_destinatario.Municipio);
    EditCEP->setText(m_destinatario.CEPString);
    // MatchFixedString makes the search case-insensitive, so "sp" selects "SP". setEditText then
    // shows the trimmed code as stored, even when it is not in the list.
    ComboEstado->setCurrentIndex(
        ComboEstado->findText(m_destinatario.UF.trimmed(), Qt::MatchFixedString));
    ComboEstado->setEditText(m_destinatario.UF.trimmed());
    QDialog::showEvent(evento);
    EditLogradouro->setFocus();
}

// Enter in an edit or in the state combo moves to the next control.
bool TfrmEnderecoCliente::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// A CEP error is reported first and moves focus to the CEP field. Other problems are shown
// together as one message without moving focus. m_salvo must be set before accept(), because
// accept() ends in done, which would otherwise ask for confirmation.
void TfrmEnderecoCliente::continuar() {
    const EnderecoDigitado e{EditLogradouro->text(),    EditNumero->text(), EditComplemento->text(),
                             EditBairro->text(),        EditCidade->text(), EditCEP->text(),
                             ComboEstado->currentText()};
    const ConferenciaEndereco c = ConfereEnderecoCliente(e);
    if (!c.erroCEP.isEmpty()) {
        ExibeMensagem(c.erroCEP, QStringLiteral("ERRO"));
        EditCEP->setFocus();
        return;
    }
    if (!c.linhas.isEmpty()) {
        ExibeMensagem(TextoEnderecoIncorreto(c.linhas));
        return;
    }
    AplicaEnderecoCliente(e, m_destinatario);
    m_salvo = true;
    accept();
}

EnderecoRespondido TfrmEnderecoCliente::resposta() const {
    // The update is asked for only when the address was saved and the box is still checked.
    return {m_destinatario, m_salvo && chkAtualizar->isChecked()};
}

// Cancelar, Escape, the close button and accept() all end here. Without a saved address the
// operator is asked first. Any answer but Yes keeps the dialog open, and Yes clears the whole
// recipient before closing.
void TfrmEnderecoCliente::done(int resultado) {
    if (!m_salvo) {
        if (ExibeMensagem(QStringLiteral("Cancelar a inclusão do endereço do cliente no CF-e ?"),
                          QString(), -2) != mrSim)
            return;
        m_destinatario.limpa();
    }
    QDialog::done(resultado);
}

}  // namespace emissor
