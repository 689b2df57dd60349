#pragma once
// The cashier's void of a card payment recorded by a sale, and the reprint of the last
// card receipt. The void runs through the payment library behind the waiting window; the
// payment's TabCar1 row is then marked, so that it is never offered (or voided) again.
#include "frame/BancoDados.h"
#include "sale/ConfigFinalizacao.h"
#include "sale/ConfigVenda.h"

#include <QDateTime>
#include <QList>

namespace emissor {

// An approved card payment as the sale recorded it in TabCar1.
struct TransacaoCartaoVenda {
    qint64 controle = 0;  // TabCar1
    qint64 pedido = 0;    // the sale's tabest3a Controle
    QString nsu;          // Autoriza: the host reference a void names
    QDateTime momento;
    Dinheiro valor;
    QString bandeira;
    QString numeroCartao;
};

// TabCar1 as the void sees it. Database errors throw ErroBanco.
class RegistroCartaoVenda {
public:
    explicit RegistroCartaoVenda(BancoDados& banco) : m_banco(banco) {}
    // Older stores lack TabCar1.Cancelado: it is added here. False when it is still missing.
    bool garanteColunaCancelado();
    // The newest payments not voided, at most `limite`; of one sale only when `pedido` > 0.
    QList<TransacaoCartaoVenda> naoCanceladas(qint64 pedido = 0, int limite = 20);
    // False when the row was voided already (by another checkout) or is gone.
    bool marcaCancelada(qint64 controle, const QDateTime& momento);

private:
    BancoDados& m_banco;
};

// One line of the option list: order, date and time, amount, brand and reference.
QString DescricaoTransacaoCartao(const TransacaoCartaoVenda& t);

// "Cancelar transação de cartão": the right to void (PVCancVenda, or a supervisor's
// authorisation), the choice (the one sale's payments when `pedido` > 0, asked even when
// there is a single one), the confirmation, the void, its mark and the receipt. True when a
// payment was voided and marked.
bool CancelaTransacaoCartao(BancoDados& banco, const ConfigFinalizacao& config,
                            const DireitosVenda& direitos, qint64 pedido = 0);

// "Reimprimir comprovante de cartão": the last receipt the payment network holds, printed (a
// printer failure is an "ERRO" box). False when the network had none.
bool ReimprimeComprovanteCartao(const ConfigFinalizacao& config);

// After a CF-e was cancelled: when its sale was paid through the library, the cashier is
// offered the void of that payment too, under the same right as CancelaTransacaoCartao.
void OfereceCancelamentoCartaoDoPedido(BancoDados& banco, const ConfigFinalizacao& config,
                                       const DireitosVenda& direitos, qint64 pedido);

}  // namespace emissor
