/*
 * Turns one case folder into store rows and CF-e inputs. leCaso reads pedido.json into a CasoCFe,
 * filling regime, layout, default CFOP, IBPT path and recipient, and keeps the struct's defaults
 * for absent keys. insereCaso then inserts the payment methods and the case's tables through
 * insereLinhas and writes the kovaini settings. identificacaoTeste adds the fixed emitter and
 * software-house identification. Each row becomes one parameterised insert whose values pass
 * through valorFixture, and a missing file, unparsable JSON or an unreadable money value is thrown
 * as ErroBanco.
 */
#pragma once
// Orders of the CF-e tests: a case folder's pedido.json inserted into a fresh store with bound
// values (money through the engine's dialect), and the identification the SAT set-up supplies.
#include "fiscal/ConstroiCFe.h"
#include "frame/TKOVAINI.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace emissor::teste {

// Money columns of the tables the fixtures fill.
inline const QSet<QString>& colunasDinheiro() {
    // Matched by exact, case-sensitive key, so a fixture must spell these columns exactly as here
    // for them to be converted as money.
    static const QSet<QString> c{QStringLiteral("total"), QStringLiteral("totvenda"),
                                 QStringLiteral("Valor"), QStringLiteral("pgTroco")};
    return c;
}

// Converts one JSON value for binding: null or absent gives a null QVariant, a money column goes
// through Dinheiro::deTexto and the dialect, any other number is cut to a whole qint64 (3.9 gives
// 3), and strings and booleans go through toVariant.
inline QVariant valorFixture(BancoDados& b, const QString& coluna, const QJsonValue& v) {
    if (v.isNull() || v.isUndefined()) return QVariant();
    if (colunasDinheiro().contains(coluna)) {
        const auto d =
            Dinheiro::deTexto(v.isString() ? v.toString() : QString::number(v.toDouble()));
        // An unparsable amount aborts the whole case rather than inserting a null.
        if (!d) throw ErroBanco(QStringLiteral("valor inválido na fixture: ") + coluna);
        return b.dialeto().valorDinheiro(*d);
    }
    if (v.isDouble()) return QVariant::fromValue(static_cast<qint64>(v.toDouble()));
    return v.toVariant();
}

// One "insert" per row, with every key of the row as a column.
inline void insereLinhas(BancoDados& b, const QString& tabela, const QJsonArray& linhas) {
    // Set once any row carries an explicit Controle; the sequence is then realigned a single time,
    // after all rows.
    bool comIds = false;
    for (const QJsonValue& lv : linhas) {
        const QJsonObject l = lv.toObject();
        QStringList colunas, marcas;
        QVariantMap params;
        // QJsonObject iterates its keys in sorted order and the columns are rebuilt per row, so
        // {"recebimento":"PIX","Controle":9} gives insert into t(Controle,recebimento)
        // values(:p0,:p1).
        for (auto it = l.begin(); it != l.end(); ++it) {
            const QString p = QStringLiteral("p%1").arg(colunas.size());
            colunas << it.key();
            marcas << QLatin1Char(':') + p;
            params.insert(p, valorFixture(b, it.key(), it.value()));
        }
        comIds = comIds || l.contains(QStringLiteral("Controle"));
        b.executa(QStringLiteral("insert into %1(%2) values(%3)")
                      .arg(tabela, colunas.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
                  params);
    }
    // Explicit ids leave PostgreSQL's identity sequence behind.
    if (comIds && b.motor() == Motor::PostgreSql)
        b.executa(QStringLiteral("select setval(pg_get_serial_sequence('%1', 'controle'), (select "
                                 "max(Controle) from %1))")
                      .arg(tabela.toLower()));
}

// The payment methods of every case: the registry's names, cash as row 2, two vouchers.
inline QJsonArray formasPadrao() {
    // Controle is the position plus one, so Dinheiro gets 2 and Troca 10; the two vouchers are the
    // only entries with fixo 0.
    const QList<QPair<QString, int>> nomes{{QStringLiteral("Cartão de crédito"), 1},
                                           {QStringLiteral("Dinheiro"), 1},
                                           {QStringLiteral("Cartão de débito"), 1},
                                           {QStringLiteral("Cheque"), 1},
                                           {QStringLiteral("A prazo"), 1},
                                           {QStringLiteral("Cobrança Bancária"), 1},
                                           {QStringLiteral("Vale Alimentação"), 0},
                                           {QStringLiteral("Vale Refeição"), 0},
                                           {QStringLiteral("PIX"), 1},
                                           {QStringLiteral("Troca"), 1}};
    QJsonArray a;
    for (qsizetype i = 0; i < nomes.size(); ++i)
        a.append(QJsonObject{{QStringLiteral("Controle"), static_cast<int>(i) + 1},
                             {QStringLiteral("recebimento"), nomes.at(i).first},
                             {QStringLiteral("fixo"), nomes.at(i).second}});
    return a;
}

// Everything a test needs from one case folder; the member initialisers are the values kept when
// pedido.json leaves a key out.
struct CasoCFe {
    QString pasta;
    QJsonObject json;
    RegimeTributario regime = RegimeTributario::SimplesNacional;
    QString layout = QStringLiteral("0.07");
    QString cfopPadrao = QStringLiteral("5.102");
    QString caminhoIBPT;
    TDadosDestinatario destinatario;  // what the sale screen left in the record

    // The JSON array under chave as strings; an absent key gives an empty list and a non-string
    // element an empty string.
    QStringList lista(const char* chave) const {
        QStringList l;
        for (const QJsonValue& v : json.value(QString::fromLatin1(chave)).toArray())
            l << v.toString();
        return l;
    }
};

inline CasoCFe leCaso(const QString& pasta) {
    QFile f(QDir(pasta).filePath(QStringLiteral("pedido.json")));
    // A missing fixture and malformed JSON are both thrown with the file name, so the failure
    // names the case.
    if (!f.open(QIODevice::ReadOnly))
        throw ErroBanco(QStringLiteral("fixture ausente: ") + f.fileName());
    QJsonParseError erro;
    CasoCFe c;
    c.pasta = pasta;
    // object() of a failed parse is empty; the error check below is what rejects the file.
    c.json = QJsonDocument::fromJson(f.readAll(), &erro).object();
    if (erro.error != QJsonParseError::NoError)
        throw ErroBanco(f.fileName() + QStringLiteral(": ") + erro.errorString());
    // Any other regime value, or none, keeps Simples Nacional.
    if (c.json.value(QStringLiteral("regime")).toString() == QLatin1String("normal"))
        c.regime = RegimeTributario::Normal;
    // toString with a default keeps the initialiser when the key is absent or not a string.
    c.layout = c.json.value(QStringLiteral("layout")).toString(c.layout);
    c.cfopPadrao = c.json.value(QStringLiteral("cfopPadrao")).toString(c.cfopPadrao);
    const QString ibpt = c.json.value(QStringLiteral("ibpt")).toString();
    // Without an ibpt key the path still points into the case folder, at nao-existe.csv, so
    // caminhoIBPT is never empty.
    c.caminhoIBPT = QDir(pasta).filePath(ibpt.isEmpty() ? QStringLiteral("nao-existe.csv") : ibpt);
    const QJsonObject d = c.json.value(QStringLiteral("destinatario")).toObject();
    // Only CNPJ and Nome come from the fixture; the other recipient fields keep their defaults.
    c.destinatario.CNPJ = d.value(QStringLiteral("CNPJ")).toString();
    c.destinatario.Nome = d.value(QStringLiteral("Nome")).toString();
    return c;
}

// Inserts the case's rows; the settings go through the store's TKOVAINI.
inline void insereCaso(BancoDados& b, const CasoCFe& c, TKOVAINI& kovaini) {
    const QJsonObject& j = c.json;
    // Payment methods go in first, and a case's own tabest7 replaces formasPadrao entirely rather
    // than adding to it.
    insereLinhas(b, QStringLiteral("tabest7"),
                 j.contains(QStringLiteral("tabest7"))
                     ? j.value(QStringLiteral("tabest7")).toArray()
                     : formasPadrao());
    // A table absent from the JSON yields an empty array and inserts nothing.
    for (const char* tabela :
         {"tabest1", "tabcli", "tabcstcfop", "tabest3a", "tabest3b", "tabest3r"})
        insereLinhas(b, QString::fromLatin1(tabela),
                     j.value(QString::fromLatin1(tabela)).toArray());
    const QJsonObject cfg = j.value(QStringLiteral("kovaini")).toObject();
    // Each key is written under one section as a string; a non-string JSON value is written as an
    // empty string.
    for (auto it = cfg.begin(); it != cfg.end(); ++it)
        kovaini.WriteString(QStringLiteral("VIz.uvu"), it.key(), it.value().toString());
}

// The public development values of the SAT test kit.
inline DadosIdentificacaoCFe identificacaoTeste(RegimeTributario regime, const QString& layout) {
    // Only regime and layout vary with the case; they become the regime and versaoDadosEnt of the
    // identification.
    DadosIdentificacaoCFe id;
    id.cnpjSoftwareHouse = QStringLiteral("16716114000172");
    id.signAC = QStringLiteral("SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT");
    id.numeroCaixa = 1;
    id.emitCNPJ = QStringLiteral("08723218000186");
    id.emitIE = QStringLiteral("149626224113");
    id.emitIM = QStringLiteral("123123");
    id.regime = regime;
    id.versaoDadosEnt = layout;
    return id;
}

}  // namespace emissor::teste
