/*
 * Shows a warning that the CF-e is being issued in homologation (test) mode, with a check box the
 * operator must tick to go on. Continuar accepts only while the box is ticked; otherwise it
 * explains why and returns focus to the box. showEvent unticks the box on every show, so each
 * showing needs a fresh confirmation. AceitaTermoHomologacao runs the dialog modally and returns
 * whether it was accepted.
 */
#include "fiscal/ui/TfrmTermoHomologacao.h"

#include "frame/ExibeMensagem.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace emissor {

TfrmTermoHomologacao::TfrmTermoHomologacao(QWidget* pai)
    : QDialog(pai, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("TfrmTermoHomologacao"));
    setWindowTitle(QStringLiteral("Termo de utilização"));
    auto* painel = new QFrame(this);
    painel->setFrameShape(QFrame::StyledPanel);
    auto* aviso = new QLabel(
        QStringLiteral("Este software está configurado para emitir Cupom Fiscal Eletrônico em "
                       "modo HOMOLOGAÇÃO (TESTES)"),
        painel);
    aviso->setObjectName(QStringLiteral("LabelAviso"));
    aviso->setWordWrap(true);
    aviso->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    (new QVBoxLayout(painel))->addWidget(aviso);
    checkAceito = new QCheckBox(
        QStringLiteral("&Estou ciente que este Cupom Fiscal Eletrônico será emitido no ambiente "
                       "de homologação, com a finalidade única de testes, sem valor fiscal."),
        this);
    checkAceito->setObjectName(QStringLiteral("checkAceito"));
    checkAceito->setStyleSheet(QStringLiteral("font-weight: bold;"));
    btOK = new QPushButton(QStringLiteral("C&ontinuar"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    // As the default button, Enter triggers continuar, which still refuses while the box is
    // unticked.
    btOK->setDefault(true);
    btCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btCancelar->setObjectName(QStringLiteral("btCancelar"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btOK);
    botoes->addWidget(btCancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(painel);
    layout->addWidget(checkAceito);
    layout->addLayout(botoes);
    connect(btOK, &QPushButton::clicked, this, &TfrmTermoHomologacao::continuar);
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmTermoHomologacao::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // Cleared after the base showEvent, so a dialog shown again never carries over an earlier
    // acceptance.
    checkAceito->setChecked(false);
    checkAceito->setFocus();
}

void TfrmTermoHomologacao::continuar() {
    if (checkAceito->isChecked()) {
        accept();
        return;
    }
    ExibeMensagem(QStringLiteral(
        "Marque a caixa ao lado esquerdo do texto para confirmar que está ciente que esta Nota "
        "Fiscal Eletrônica está sendo emitida em modo HOMOLOGAÇÃO (apenas para testes)."));
    checkAceito->setFocus();
}

// The dialog lives on the stack for the call only; Cancelar or Escape returns false.
bool AceitaTermoHomologacao(QWidget* pai) {
    TfrmTermoHomologacao termo(pai);
    return termo.exec() == QDialog::Accepted;
}

}  // namespace emissor
