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

// One sending of an order, claimed before the SAT is called.
struct EnvioCFe {
    qint64 pedido = 0;
    QString xml;     // the sale request
    int sessao = 0;  // the session number the SAT will be called with
    QString marca;   // this attempt's mark: MarcaDoCaixa() and a random part
    QDateTime agora;
};

// The order's live row as the claim found it.
struct ReservaCFe {
    enum class Situacao {
        Reservada,  // the row is this sending's: sessao and marca recorded
        Emitida,    // the order already has its CF-e
        Pendente,   // a sending whose answer never reached the register: ask the SAT first
    };
    Situacao situacao = Situacao::Reservada;
    qint64 controle = -1;
    int sessao = 0;  // Pendente: the session of that sending
    QString marca;   // Pendente: the mark of that sending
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

    // Claims the order for one sending, in a transaction that serialises the checkouts: the
    // order's live row (a new one, or one a refusal left) takes the XML, the session and the
    // mark, unless it is emitted or holds a sending without an answer.
    ReservaCFe ReservaEnvio(const EnvioCFe& envio);
    // The SAT answered that sending without a CF-e: the row is free for the next one.
    void LiberaSessao(qint64 controle);
    // After the acceptance: the row and the order together, or neither.
    void GravaAceito(const CFeAceito& aceito);
    // The order's fiscal fields from a CF-e already in the register (stores written by older
    // versions, whose two writes were separate).
    void MarcaPedido(qint64 pedido, qint64 numero, const QDateTime& dataNota);
    // The stored XML of the key is byte for byte the one given.
    bool XMLGravadoConfere(const QString& chave, const QByteArray& xml);

    // Emitted and not cancelled, newest emission first.
    QList<QSqlRecord> EmitidosNaoCancelados();
    // The emitted, not cancelled row of that Controle.
    std::optional<QSqlRecord> EmitidoPorControle(qint64 controle);
    // The row and its order marked cancelled together, or neither.
    void MarcaCancelado(const QSqlRecord& cfe, const QDateTime& agora);

    // The register's indexes, created in a store made by an older version (the CF-e's key is
    // looked up after every emission and cancellation).
    void GaranteIndices();

    // Every emitted row, oldest first, for the XML archive.
    QList<QSqlRecord> Emitidos();
    // Emitted at or after `inicio` and before `fim`: a month runs from its first day to the
    // next month's first, so the last second of the month is in.
    QList<QSqlRecord> EmitidosEntre(const QDateTime& inicio, const QDateTime& fim);
    qint64 QuantidadeEmitidos();

private:
    void gravaLinhaAceita(const CFeAceito& aceito);
    qint64 insereReserva(const EnvioCFe& envio);

    BancoDados& m_banco;
};

// 8 hexadecimal digits naming this checkout (the machine and its data root): a sending
// without an answer is asked about only by the checkout whose SAT received it.
QString MarcaDoCaixa();
// A fresh mark of 21 hexadecimal digits, MarcaDoCaixa() first.
QString NovaMarcaDeEnvio();
bool MarcaDesteCaixa(const QString& marca);

// GaranteIndices at start-up: a failure (no right to create an index, say) is logged and the
// program goes on, slower but right.
void VerificaIndicesCFe(BancoDados& banco);

}  // namespace emissor
