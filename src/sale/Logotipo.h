#pragma once
// The store's logotype: the image stored in tabarquivos under LOGOTIPO. The sale receipt
// prints it and the sale screen shows it above the items.
#include "frame/BancoDados.h"
#include "platform/Resultado.h"

#include <QImage>

namespace emissor {

// A null image when the store has none; a failure when the stored bytes are no image.
// Database errors throw ErroBanco.
Resultado<QImage> LeLogotipo(BancoDados& banco);

struct LogotipoTela {
    QImage imagem;        // null: nothing to show
    bool ajusta = false;  // stretched to the window's width
};

// The sale screen's, when `exibe`: any failure is shown as an ERRO box and logged, and the
// window opens without it.
LogotipoTela CarregaLogotipoVenda(BancoDados& banco, bool exibe, bool ajusta);

// The same with VendaBalcao/ExibeLogotipo and Geral/AjustaLogo.
LogotipoTela LogotipoDaTelaVenda(BancoDados& banco);

}  // namespace emissor
