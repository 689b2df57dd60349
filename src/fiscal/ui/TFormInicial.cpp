#include "fiscal/ui/TFormInicial.h"

#include "frame/ContextoAplicacao.h"
#include "frame/Inicializa.h"

#include <QLabel>
#include <QStatusBar>

namespace emissor {

TFormInicial::TFormInicial(QWidget* parent)
    : QMainWindow(parent), m_painel0(new QLabel(this)), m_painelServidor(new QLabel(this)),
      m_painelVersao(new QLabel(this)) {
    setObjectName(QStringLiteral("FormInicial"));
    setWindowTitle(kTituloAplicacao);
    resize(640, 420);
    const TContextoAplicacao& ctx = contexto();
    m_painelServidor->setText(QStringLiteral("Servidor: ") + ctx.descricaoServidor);
    m_painelVersao->setText(ctx.linhaVersao);
    statusBar()->addWidget(m_painel0, 1);
    statusBar()->addPermanentWidget(m_painelServidor);
    statusBar()->addPermanentWidget(m_painelVersao);
}

void TFormInicial::mostraStatus(const QString& texto) { m_painel0->setText(texto); }

}  // namespace emissor
