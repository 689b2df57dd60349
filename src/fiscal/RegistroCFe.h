#pragma once
// The CF-e register: the TabCFe rows and the fiscal fields of their order (tabest3a). Every
// statement the fiscal road runs on them lives here; each business write is one transaction.
// Database failures throw ErroBanco, caught once by the operation that called.
#include "frame/BancoDados.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <optional>

namespace emissor {

// An emitted CF-e of the register.
struct CFeEmitido {
    qint64 controle = 0;
    qint64 pedido = 0;
    qint64 numero = 0;
    QDateTime emitido;
    QString chave;
};

// What the SAT's acceptance writes: the row (found by its receipt mark, its Controle, or as the
// order's open row) and the order's fiscal fields.
struct CFeAceito {
    qint64 pedido = 0;
    qint64 existente = -1;  // Controle of the row updated before sending; -1: the marked one
    QString recibo;         // the mark of the row inserted before sending
    int numero = 0;
    QByteArray xml;  // the signed CF-e exactly as the SAT returned it
    QString chave;
    QDateTime emitido;
    int sessao = 0;
};

class RegistroCFe {
public:
    explicit RegistroCFe(BancoDados& banco) : m_banco(banco) {}

    // The newest sale without a fiscal document.
    std::optional<qint64> UltimoPedidoSemDocumento();
    std::optional<QSqlRecord> CabecalhoPedido(qint64 pedido);
    // The order's newest emitted, not cancelled CF-e.
    std::optional<CFeEmitido> EmitidoDoPedido(qint64 pedido);
    QByteArray XMLEmitidoDoPedido(qint64 pedido);
    // The order's newest row not cancelled, emitted or not; -1 when none.
    qint64 RegistroAberto(qint64 pedido);

    // Before sending: a new row marked with `recibo`, or the open row's XML replaced.
    void InsereAntesDoEnvio(qint64 pedido, const QString& xml, const QString& recibo,
                            const QDateTime& agora);
    void AtualizaAntesDoEnvio(qint64 controle, const QString& xml);
    // After the acceptance: the row and the order together, or neither.
    void GravaAceito(const CFeAceito& aceito);
    // The order's fiscal fields from a CF-e already in the register (stores written by older
    // versions, whose two writes were separate).
    void MarcaPedido(qint64 pedido, qint64 numero, const QDateTime& dataNota);
    // The stored XML of the key is byte for byte the one given.
    bool XMLGravadoConfere(const QString& chave, const QByteArray& xml);

    // Emitted and not cancelled, newest emission first.
    QList<QSqlRecord> EmitidosNaoCancelados();
    // The row and its order marked cancelled together, or neither.
    void MarcaCancelado(const QSqlRecord& cfe, const QDateTime& agora);

    // The register's indexes, created in a store made by an older version (the CF-e's key is
    // looked up after every emission and cancellation).
    void GaranteIndices();

    // Every emitted row, oldest first, for the XML archive.
    QList<QSqlRecord> Emitidos();
    qint64 QuantidadeEmitidos();

private:
    void gravaLinhaAceita(const CFeAceito& aceito);

    BancoDados& m_banco;
};

// GaranteIndices at start-up: a failure (no right to create an index, say) is logged and the
// program goes on, slower but right.
void VerificaIndicesCFe(BancoDados& banco);

}  // namespace emissor
