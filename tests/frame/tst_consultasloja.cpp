// Stored texts and salespeople's commissions on both engines.
#include "frame/ConsultasLoja.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"

#include <QTest>

using namespace emissor;
using namespace emissor::teste;

class TesteConsultasLoja : public QObject {
    Q_OBJECT
private slots:
    // adicionaMotores adds one row per engine, and each test fetches motor and builds a fresh
    // store with novaLoja in its own folder.
    void leTextoArquivo_data() { adicionaMotores(); }
    void leTextoArquivo();
    void comissaoVendedor_data() { adicionaMotores(); }
    void comissaoVendedor();
};

void TesteConsultasLoja::leTextoArquivo() {
    QFETCH(Motor, motor);
    LogTeste log;
    auto b = novaLoja(motor, log.pasta());
    b->executa(QStringLiteral("insert into tabarquivos(ident,texto) values('cprvenda',:t)"),
               {{QStringLiteral("t"), QStringLiteral("\n  Loja Ação Ltda\nRua 1  \n\n")}});
    // The name is matched without regard to case ("cprvenda" stored, "CprVenda" asked). Leading
    // and trailing blank lines and spaces are trimmed while the inner line break and accents stay:
    // "\n  Loja Ação Ltda\nRua 1  \n\n" becomes "Loja Ação Ltda\nRua 1".
    QCOMPARE(LeTextoArquivo(*b, QStringLiteral("CprVenda")),
             QStringLiteral("Loja Ação Ltda\nRua 1"));
    // A name with no stored row gives an empty string.
    QCOMPARE(LeTextoArquivo(*b, QStringLiteral("ObsVenda")), QString());
    // The name is a value, never part of the statement.
    QCOMPARE(LeTextoArquivo(*b, QStringLiteral("x' or '1'='1")), QString());
}

void TesteConsultasLoja::comissaoVendedor() {
    QFETCH(Motor, motor);
    LogTeste log;
    auto b = novaLoja(motor, log.pasta());
    b->executa(
        QStringLiteral("insert into tabvend(Controle,nome,comissao) values(1,'ANA',2.5),"
                       "(2,'BIA',null)"));
    QCOMPARE(ComissaoVendedor(*b, 1), 2.5);
    // A null commission and a seller with no row both read as 0.0.
    QCOMPARE(ComissaoVendedor(*b, 2), 0.0);
    QCOMPARE(ComissaoVendedor(*b, 3), 0.0);
}

QTEST_GUILESS_MAIN(TesteConsultasLoja)
#include "tst_consultasloja.moc"
