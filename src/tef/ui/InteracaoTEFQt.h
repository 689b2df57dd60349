#pragma once
// The TEF dialogs as Qt windows, each shown on the GUI thread.
#include "tef/InteracaoTEF.h"

namespace emissor {

class InteracaoTEFQt : public InteracaoTEF {
public:
    QString executaOperacao(const PedidoOperacaoTEF& pedido) override;
    QString escolheAdquirente(const QStringList& nomes, const QString& titulo) override;
    bool confirmaAppPIX() override;
    bool imprimeComprovante(const QString& comprovante, int tamanhoFonte) override;
};

}  // namespace emissor
