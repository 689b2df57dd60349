#pragma once
// EnviaExtratoEmail: the extract of a CF-e just emitted, e-mailed to the buyer as an HTML
// message with the extract's PDF attached.
#include "fiscal/ExtratoCFe.h"
#include "frame/Andamento.h"
#include "frame/BancoDados.h"

namespace emissor {

struct CompradorExtrato {
    QString email;  // proposed in the address box
    int lkCliente = 0;
};

void EnviaExtratoEmail(BancoDados& banco, const QByteArray& xml, const CompradorExtrato& comprador,
                       Andamento& andamento);

// The message's HTML: the emitter, the document, its items and the closing message; every
// text from the store or the document escaped.
QString CorpoExtratoEmail(const DadosExtrato& dados, const QStringList& mensagemFinal);

}  // namespace emissor
