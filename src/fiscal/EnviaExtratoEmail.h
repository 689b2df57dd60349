#pragma once
// EnviaExtratoEmail: the extract of a CF-e (just emitted, or reprinted), e-mailed to the buyer
// as an HTML message with the extract's PDF attached; the cancellation extract likewise.
#include "fiscal/ExtratoCFe.h"
#include "frame/Andamento.h"
#include "frame/BancoDados.h"

namespace emissor {

struct CompradorExtrato {
    QString email;  // proposed in the address box
    int lkCliente = 0;
};

// The customer of an order already emitted; a database error is shown and logged, and the
// address is then asked with no proposal.
CompradorExtrato CompradorDoPedido(BancoDados& banco, qint64 pedido);

void EnviaExtratoEmail(BancoDados& banco, const QByteArray& xml, const CompradorExtrato& comprador,
                       Andamento& andamento);
void EnviaExtratoCancelamentoEmail(BancoDados& banco, const QByteArray& xmlVenda,
                                   const QByteArray& xmlCancelamento,
                                   const CompradorExtrato& comprador, Andamento& andamento);

// The message's HTML: the emitter, the document, its items and the closing message; every
// text from the store or the document escaped.
QString CorpoExtratoEmail(const DadosExtrato& dados, const QStringList& mensagemFinal);
// The same for the cancellation: the cancelled sale with the cancellation's key and time.
QString CorpoExtratoCancelamentoEmail(const DadosExtrato& venda, const DadosExtrato& cancelamento,
                                      const QStringList& mensagemFinal);

}  // namespace emissor
