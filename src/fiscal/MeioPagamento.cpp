/*
 * Turns a store payment method, identified by its tabest7 Controle, into the CF-e cMP code. The
 * ids of the payment-method registry are checked first, in a fixed order. Any other method is
 * looked up by its tabest7 name against a short list of known names, and "99" is the answer when
 * nothing fits. The layout version decides whether PIX and bank billing get their own codes.
 * DescricaoMeioPagamento supplies the text logged with that choice.
 */
#include "fiscal/MeioPagamento.h"

#include "backoffice/FormasRecebimento.h"
#include "fiscal/DadosCFe.h"
#include "frame/GravaLog.h"

#include <QSqlQuery>

namespace emissor {
namespace {

// An id of zero or less counts as unregistered, so lkEst7 0 does not match an unset id (LkRecebPIX
// 0 and lkEst7 0 give false).
bool eh(int lkEst7, int registrado) { return registrado > 0 && lkEst7 == registrado; }

// From layout 0.09 on a method may have a code of its own; the choice is logged.
QString codigoLayout09(int lkEst7, const QString& versao, const QString& anterior,
                       const QString& novo) {
    // Below version 9 the previous code is kept, with no log line.
    if (VersaoLayout(versao) < 9) return anterior;
    // The first arg fills %1, and the two-string arg fills %2 and %3; for PIX this gives "... /
    // Pagamento Instantâneo (PIX) / cMP=17".
    GravaLog(QStringLiteral("LkEst7=%1 / Layout=0.09 / %2 / cMP=%3")
                 .arg(lkEst7)
                 .arg(DescricaoMeioPagamento(novo), novo));
    return novo;
}

QString codigoPeloNome(BancoDados& banco, int lkEst7) {
    static const QList<QPair<QString, QString>> nomes{
        {QStringLiteral("CARTÃO DE DÉBITO"), QStringLiteral("04")},
        {QStringLiteral("VALE REFEIÇÃO"), QStringLiteral("11")},
        {QStringLiteral("VALE ALIMENTAÇÃO"), QStringLiteral("10")},
        {QStringLiteral("VALE PRESENTE"), QStringLiteral("12")},
        {QStringLiteral("VALE COMBUSTÍVEL"), QStringLiteral("13")}};
    QString nome;
    try {
        QSqlQuery q = banco.executa(
            QStringLiteral("select recebimento from tabest7 where controle=:pControle"),
            {{QStringLiteral("pControle"), lkEst7}});
        // The name is trimmed and upper-cased before comparison; with no row it stays empty.
        if (q.next()) nome = q.value(0).toString().trimmed().toUpper();
    } catch (const ErroBanco& e) {
        GravaLog(QStringLiteral("ERRO na consulta de TabEst7: ") + e.texto());
        // A database error answers "99", just as an unknown name does.
        return QStringLiteral("99");
    }
    GravaLog(QStringLiteral("Forma de pagamento: ") + nome);
    // The list is walked in order, and the first name that matches gives the code.
    for (const auto& [conhecido, codigo] : nomes)
        if (MesmoNomeRecebimento(nome, conhecido)) return codigo;
    return QStringLiteral("99");
}

}  // namespace

QString CodigoMeioPagamento(BancoDados& banco, int lkEst7, const QString& versaoDadosEnt) {
    const TFormasRecebimento& f = formasRecebimento();
    // PIX is checked before cash, so if the two share an id, PIX's code wins.
    if (eh(lkEst7, f.LkRecebPIX))
        return codigoLayout09(lkEst7, versaoDadosEnt, QStringLiteral("99"), QStringLiteral("17"));
    // Cash is compared with its constant directly, without the registration guard of eh.
    if (lkEst7 == LkRecebDinheiro) return QStringLiteral("01");
    if (eh(lkEst7, f.LkRecebCartaoCredito)) return QStringLiteral("03");
    if (eh(lkEst7, f.LkRecebCartaoDebito)) return QStringLiteral("04");
    // Billing comes before credit: if both share an id, billing's code is used.
    if (eh(lkEst7, f.LkRecebCobranca))
        return codigoLayout09(lkEst7, versaoDadosEnt, QStringLiteral("05"), QStringLiteral("15"));
    if (eh(lkEst7, f.LkRecebPrazo)) return QStringLiteral("05");
    if (eh(lkEst7, f.LkRecebCheque)) return QStringLiteral("02");
    return codigoPeloNome(banco, lkEst7);
}

QString DescricaoMeioPagamento(const QString& cMP) {
    static const QHash<QString, QString> descricoes{
        {QStringLiteral("01"), QStringLiteral("Dinheiro")},
        {QStringLiteral("02"), QStringLiteral("Cheque")},
        {QStringLiteral("03"), QStringLiteral("Cartão de Crédito")},
        {QStringLiteral("04"), QStringLiteral("Cartão de Débito")},
        {QStringLiteral("05"), QStringLiteral("Crédito Loja")},
        {QStringLiteral("10"), QStringLiteral("Vale Alimentação")},
        {QStringLiteral("11"), QStringLiteral("Vale Refeição")},
        {QStringLiteral("12"), QStringLiteral("Vale Presente")},
        {QStringLiteral("13"), QStringLiteral("Vale Combustível")},
        {QStringLiteral("15"), QStringLiteral("Boleto Bancário")},
        {QStringLiteral("16"), QStringLiteral("Depósito Bancário")},
        {QStringLiteral("17"), QStringLiteral("Pagamento Instantâneo (PIX)")},
        {QStringLiteral("18"), QStringLiteral("Transferência Bancária")},
        {QStringLiteral("19"), QStringLiteral("Programa de Fidelidade")},
        {QStringLiteral("90"), QStringLiteral("Sem Pagamento")},
        {QStringLiteral("99"), QStringLiteral("Outros")}};
    // An unknown code gives an empty string, the default of value().
    return descricoes.value(cMP);
}

}  // namespace emissor
