/*
 * Runs the SQL of the CF-e register over one BancoDados: reads of orders (tabest3a) and of TabCFe
 * rows, the writes of a sending, the cancellation, the indexes, the listings and the checkout
 * marks. A sending starts in ReservaEnvio, which inserts or reuses the order's live row under the
 * dialect's table lock. It then ends in GravaAceito, which writes the row and the order together,
 * or in LiberaSessao when the SAT gave no CF-e. Writes to two tables run in one Transacao whose
 * confirma is the last step, so an ErroBanco thrown earlier never reaches it. Dialect-specific SQL
 * (lock, date values, index creation) comes from m_banco.dialeto().
 */
#include "fiscal/RegistroCFe.h"

#include "frame/ContextoAplicacao.h"
#include "frame/GravaLog.h"

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QSysInfo>
#include <QUuid>

namespace emissor {
namespace {

// Drains the query into a list of records; taking the query by value lets callers pass the result
// of executa straight in.
QList<QSqlRecord> linhas(QSqlQuery q) {
    QList<QSqlRecord> r;
    while (q.next()) r.append(q.record());
    return r;
}

}  // namespace

// Descending Controle puts the newest sale first, and only that row is read; with no sale lacking
// a note the result is nullopt.
std::optional<qint64> RegistroCFe::UltimoPedidoSemDocumento() {
    QSqlQuery q = m_banco.executa(QStringLiteral(
        "select controle from tabest3a where (venda=1) and ((nota is null) or (nota=0)) "
        "order by controle desc"));
    if (!q.next()) return std::nullopt;
    return q.value(0).toLongLong();
}

std::optional<QSqlRecord> RegistroCFe::CabecalhoPedido(qint64 pedido) {
    QSqlQuery q =
        m_banco.executa(QStringLiteral("select * from tabest3a where controle=:pControle"),
                        {{QStringLiteral("pControle"), pedido}});
    if (!q.next()) return std::nullopt;
    return q.record();
}

// Only the first row is used, so if several emitted, live rows exist the highest Controle wins; a
// null numero comes back as 0.
std::optional<CFeEmitido> RegistroCFe::EmitidoDoPedido(qint64 pedido) {
    QSqlQuery q = m_banco.executa(
        QStringLiteral(
            "select Controle, numero, Emitido, CHAVE from TabCFe where (LkEst3a=:pPedido) and "
            "(Cancelado is null) and (not Emitido is null) order by Controle desc"),
        {{QStringLiteral("pPedido"), pedido}});
    if (!q.next()) return std::nullopt;
    return CFeEmitido{q.value(0).toLongLong(), pedido,
                      q.value(1).isNull() ? 0 : q.value(1).toLongLong(),
                      m_banco.dialeto().leDataHora(q.value(2)), q.value(3).toString()};
}

// No matching row gives an empty array; the stored text is trimmed before UTF-8 encoding, so
// surrounding whitespace is not returned.
QByteArray RegistroCFe::XMLEmitidoDoPedido(qint64 pedido) {
    QSqlQuery q = m_banco.executa(
        QStringLiteral(
            "select xml from tabcfe where (lkest3a=:pPedido) and (Cancelado is null) and "
            "(not Emitido is null) order by controle desc"),
        {{QStringLiteral("pPedido"), pedido}});
    return q.next() ? q.value(0).toString().trimmed().toUtf8() : QByteArray();
}

qint64 RegistroCFe::RegistroAberto(qint64 pedido) {
    QSqlQuery q = m_banco.executa(
        QStringLiteral(
            "select Controle from TabCFe where (LkEst3a=:pPedido) and (Cancelado is null) "
            "order by Controle desc"),
        {{QStringLiteral("pPedido"), pedido}});
    return q.next() ? q.value(0).toLongLong() : -1;
}

// The lock statement, when the dialect has one, runs inside the transaction so that another
// checkout claiming the same order waits for this one. Then: no live row means insert and
// Reservada. An emitted row means Emitida. A row with Sessao above 0 means Pendente. Any other row
// (one a refusal freed) is overwritten with this sending's XML, session and mark and stays
// Reservada.
ReservaCFe RegistroCFe::ReservaEnvio(const EnvioCFe& e) {
    Transacao t(m_banco);
    const QString trava = m_banco.dialeto().sqlTravaTabela(QStringLiteral("TabCFe"));
    if (!trava.isEmpty()) m_banco.executa(trava);
    QSqlQuery q = m_banco.executa(
        QStringLiteral("select Controle, Emitido, Sessao, Recibo from TabCFe where "
                       "(LkEst3a=:pPedido) and (Cancelado is null) order by Controle desc"),
        {{QStringLiteral("pPedido"), e.pedido}});
    ReservaCFe r;
    if (!q.next()) {
        r.controle = insereReserva(e);
        t.confirma();
        return r;
    }
    r.controle = q.value(0).toLongLong();
    // This branch and the Pendente one return without confirma; they only read the row.
    if (!q.value(1).isNull()) {
        r.situacao = ReservaCFe::Situacao::Emitida;
        return r;
    }
    // LiberaSessao sets Sessao to null, which reads as 0 here, so a freed row falls through to
    // reuse rather than Pendente.
    if (q.value(2).toInt() > 0) {
        r.situacao = ReservaCFe::Situacao::Pendente;
        r.sessao = q.value(2).toInt();
        r.marca = q.value(3).toString().trimmed();
        return r;
    }
    m_banco.executa(QStringLiteral("UPDATE TabCFe SET XML=:pXML, Sessao=:pSessao, Recibo=:pRecibo "
                                   "WHERE Controle=:pControle"),
                    {{QStringLiteral("pXML"), e.xml},
                     {QStringLiteral("pSessao"), e.sessao},
                     {QStringLiteral("pRecibo"), e.marca},
                     {QStringLiteral("pControle"), r.controle}});
    t.confirma();
    return r;
}

// Emitido and Cancelado stay unset, so the new row counts as live and unemitted for every query
// here; AMBIENTE is always 1 and the result is the new Controle.
qint64 RegistroCFe::insereReserva(const EnvioCFe& e) {
    return m_banco.insereComIdentidade(
        QStringLiteral("INSERT INTO TabCFe( LkEst3a, DataHora, XML, AMBIENTE, Recibo, Sessao ) "
                       "VALUES (:pLkEst3A, :pDataHora, :pXML, :pAmbiente, :pRecibo, :pSessao )"),
        {{QStringLiteral("pLkEst3A"), e.pedido},
         {QStringLiteral("pDataHora"), m_banco.dialeto().valorDataHora(e.agora)},
         {QStringLiteral("pXML"), e.xml},
         {QStringLiteral("pAmbiente"), 1},
         {QStringLiteral("pRecibo"), e.marca},
         {QStringLiteral("pSessao"), e.sessao}});
}

// The Emitido is null condition leaves an accepted row's session as it is, so a release arriving
// after the acceptance changes nothing.
void RegistroCFe::LiberaSessao(qint64 controle) {
    m_banco.executa(QStringLiteral("UPDATE TabCFe SET Sessao=null WHERE (Controle=:pControle) and "
                                   "(Emitido is null)"),
                    {{QStringLiteral("pControle"), controle}});
}

void RegistroCFe::GravaAceito(const CFeAceito& aceito) {
    Transacao t(m_banco);
    gravaLinhaAceita(aceito);
    MarcaPedido(aceito.pedido, aceito.numero, aceito.emitido);
    t.confirma();
}

// The row is chosen three ways: by receipt mark and order when recibo is set, by Controle when
// existente is above 0 (pPedido removed since that statement has no such parameter), otherwise
// every non-cancelled row of the order. In each case Recibo is overwritten with QString(), so the
// sending's mark no longer finds the row.
void RegistroCFe::gravaLinhaAceita(const CFeAceito& a) {
    QString sql = QStringLiteral(
        "UPDATE TabCFe SET numero=:pNumero, XML=:pXML, CHAVE=:pChave, Emitido=:pAgora, "
        "Sessao=:pSessao, Recibo=:pRecibo ");
    QVariantMap params{{QStringLiteral("pNumero"), a.numero},
                       {QStringLiteral("pXML"), QString::fromUtf8(a.xml)},
                       {QStringLiteral("pChave"), a.chave},
                       {QStringLiteral("pAgora"), m_banco.dialeto().valorDataHora(a.emitido)},
                       {QStringLiteral("pSessao"), a.sessao},
                       {QStringLiteral("pRecibo"), QString()},
                       {QStringLiteral("pPedido"), a.pedido}};
    if (!a.recibo.isEmpty()) {
        sql += QStringLiteral("WHERE (TabCFe.Recibo=:pMarca) and (TabCFe.LkEst3a=:pPedido)");
        params.insert(QStringLiteral("pMarca"), a.recibo);
    } else if (a.existente > 0) {
        sql += QStringLiteral("WHERE TabCFe.Controle=:pControle");
        params.insert(QStringLiteral("pControle"), a.existente);
        params.remove(QStringLiteral("pPedido"));
    } else {
        // Never a cancelled row of the order.
        sql += QStringLiteral("WHERE (TabCFe.LkEst3a=:pPedido) and (TabCFe.Cancelado is null)");
    }
    m_banco.executa(sql, params);
}

// Nota and NumCF both take the CF-e number; TipoDoc becomes 'CE' and Cancelada is cleared, undoing
// an earlier cancellation's mark.
void RegistroCFe::MarcaPedido(qint64 pedido, qint64 numero, const QDateTime& dataNota) {
    m_banco.executa(
        QStringLiteral("UPDATE TabEst3a SET DataNota=:pDataNota, Nota=:pNumNota, NumCF=:pNumNota, "
                       "TipoDoc='CE', Cancelada=null WHERE TabEst3a.Controle=:pControle"),
        {{QStringLiteral("pDataNota"), m_banco.dialeto().valorDataHora(dataNota)},
         {QStringLiteral("pNumNota"), numero},
         {QStringLiteral("pControle"), pedido}});
}

// No row gives false. The stored text is compared untrimmed, unlike XMLEmitidoDoPedido, so any
// extra whitespace in the column makes it differ.
bool RegistroCFe::XMLGravadoConfere(const QString& chave, const QByteArray& xml) {
    QSqlQuery q = m_banco.executa(QStringLiteral("select XML from TabCFe where CHAVE=:pChave"),
                                  {{QStringLiteral("pChave"), chave}});
    return q.next() && q.value(0).toString().toUtf8() == xml;
}

// The server's row order is not trusted.
QList<QSqlRecord> RegistroCFe::EmitidosNaoCancelados() {
    return linhas(m_banco.executa(
        QStringLiteral("select * from TabCFe where (not emitido is null) and (cancelado is null) "
                       "order by Emitido desc, Controle desc")));
}

// nullopt when the row is missing, not emitted or already cancelled.
std::optional<QSqlRecord> RegistroCFe::EmitidoPorControle(qint64 controle) {
    QSqlQuery q = m_banco.executa(
        QStringLiteral("select * from TabCFe where (Controle=:pControle) and (not Emitido is null) "
                       "and (Cancelado is null)"),
        {{QStringLiteral("pControle"), controle}});
    if (!q.next()) return std::nullopt;
    return q.record();
}

// The order is cleared first (Cancelada=1, nota, serie, tipodoc and datanota null), then the row
// gets Cancelado; both take their keys from the record's LkEst3a and Controle fields.
void RegistroCFe::MarcaCancelado(const QSqlRecord& cfe, const QDateTime& agora) {
    Transacao t(m_banco);
    m_banco.executa(
        QStringLiteral("UPDATE TabEst3a SET Cancelada=1, nota=null, serie=null, tipodoc=null, "
                       "datanota=null WHERE Controle=:pControle"),
        {{QStringLiteral("pControle"), cfe.value(QStringLiteral("LkEst3a"))}});
    m_banco.executa(QStringLiteral("UPDATE TabCFe SET Cancelado=:pAgora WHERE Controle=:pControle"),
                    {{QStringLiteral("pAgora"), m_banco.dialeto().valorDataHora(agora)},
                     {QStringLiteral("pControle"), cfe.value(QStringLiteral("Controle"))}});
    t.confirma();
}

// Two indexes: a plain one on CHAVE and a unique one on LkEst3a restricted to Cancelado is null,
// so a second live row for one order is refused by the database itself.
void RegistroCFe::GaranteIndices() {
    const Dialeto& d = m_banco.dialeto();
    m_banco.executa(d.sqlCriaIndice(QStringLiteral("ix_tabcfe_chave"), QStringLiteral("TabCFe"),
                                    QStringLiteral("CHAVE")));
    // At most one live row per order: the last guard against a second CF-e.
    m_banco.executa(d.sqlCriaIndice(QStringLiteral("ux_tabcfe_pedido_vivo"),
                                    QStringLiteral("TabCFe"), QStringLiteral("LkEst3a"), true,
                                    QStringLiteral("Cancelado is null")));
}

// Cancelled rows are included; only unemitted ones are left out.
QList<QSqlRecord> RegistroCFe::Emitidos() {
    return linhas(m_banco.executa(QStringLiteral(
        "select * from tabcfe where (not emitido is null) order by Emitido, Controle")));
}

// Half-open range: with inicio 1 March 00:00 and fim 1 April 00:00, 31 March 23:59:59 is in and 1
// April 00:00 is out. Cancelled rows are not filtered.
QList<QSqlRecord> RegistroCFe::EmitidosEntre(const QDateTime& inicio, const QDateTime& fim) {
    const Dialeto& d = m_banco.dialeto();
    return linhas(m_banco.executa(
        QStringLiteral("select * from tabcfe where emitido >= :pDataInicial and emitido < "
                       ":pDataFinal order by Emitido, Controle"),
        {{QStringLiteral("pDataInicial"), d.valorDataHora(inicio)},
         {QStringLiteral("pDataFinal"), d.valorDataHora(fim)}}));
}

// 0 also when the query returns no row.
qint64 RegistroCFe::QuantidadeEmitidos() {
    QSqlQuery q =
        m_banco.executa(QStringLiteral("select count(*) from tabcfe where (not emitido is null)"));
    return q.next() ? q.value(0).toLongLong() : 0;
}

// SHA-1 of the machine id, a '|' and the data folder, first 8 hex digits uppercased: the same
// machine and folder always give the same mark, a second data folder on that machine a different
// one.
QString MarcaDoCaixa() {
    const QByteArray origem = QSysInfo::machineUniqueId() + '|' + ambiente().pastaDados.toUtf8();
    return QString::fromLatin1(
        QCryptographicHash::hash(origem, QCryptographicHash::Sha1).toHex().left(8).toUpper());
}

QString NovaMarcaDeEnvio() {
    // Id128 is 32 hex digits without braces or dashes; its first 13 after the 8 of the checkout
    // give the 21-character mark.
    return MarcaDoCaixa() + QUuid::createUuid().toString(QUuid::Id128).toUpper().left(13);
}

bool MarcaDesteCaixa(const QString& marca) { return marca.startsWith(MarcaDoCaixa()); }

// A temporary register only for GaranteIndices; ErroBanco is logged, any other exception passes to
// the caller.
void VerificaIndicesCFe(BancoDados& banco) {
    try {
        RegistroCFe(banco).GaranteIndices();
    } catch (const ErroBanco& e) {
        GravaLog(QStringLiteral("Não foi possível criar os índices de TabCFe: ") + e.texto());
    }
}

}  // namespace emissor
