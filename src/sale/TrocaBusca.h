#pragma once
// Finding the earlier sale whose goods come back: by the access key of its CF-e, by its
// fiscal-note number or by its order number. A sale whose CF-e was cancelled gives no credit,
// and what earlier exchanges of the same sale returned cannot be returned again.
#include "sale/TrocaDados.h"

#include <QDateTime>
#include <optional>

namespace emissor {

class BancoDados;

enum class BuscaVenda { PelaNota, PeloPedido };

struct VendaParaTroca {
    enum Situacao { Encontrada, NaoEncontrada, Cancelada, JaDevolvida } situacao = NaoEncontrada;
    DadosTroca troca;
    int lkCliente = 0;
    QString nomeCliente;
    bool maisDeUma = false;  // the number names more than one sale: only the first loaded
};

// The order of the issued CF-e with this key; nothing when none, or when it was cancelled.
std::optional<int> PedidoDaChave(BancoDados& banco, const QString& chave);

// The sale's lines, each holding what may still be returned.
VendaParaTroca LeVendaParaTroca(BancoDados& banco, BuscaVenda busca, qint64 numero);

// When an earlier exchange of the sale was recorded (the first one); nothing when none.
std::optional<QDateTime> TrocaAnterior(BancoDados& banco, int lkEst3a);

}  // namespace emissor
