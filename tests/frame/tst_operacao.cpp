// The boundary of an operation started by an event: a database failure or any other exception
// ends as an "ERRO" box and a log line naming the operation, never through the event loop.
#include "frame/Operacao.h"
#include "support/InteracaoRoteiro.h"
#include "support/LogTeste.h"

#include <QTest>

#include <functional>
#include <stdexcept>

using namespace emissor;
using namespace emissor::teste;

using Acao = std::function<void()>;
Q_DECLARE_METATYPE(Acao)

class TesteOperacao : public QObject {
    Q_OBJECT
private slots:
    void fronteira_data();
    void fronteira();
};

void TesteOperacao::fronteira_data() {
    QTest::addColumn<Acao>("acao");
    QTest::addColumn<QString>("erro");  // empty: the operation ends normally
    QTest::newRow("sem erro") << Acao([] {}) << QString();
    QTest::newRow("banco") << Acao([] { throw ErroBanco(QStringLiteral("conexão perdida")); })
                           << QStringLiteral("conexão perdida");
    QTest::newRow("outra exceção") << Acao([] { throw std::runtime_error("valor inválido: ç"); })
                                   << QStringLiteral("valor inválido: ç");
}

void TesteOperacao::fronteira() {
    QFETCH(Acao, acao);
    QFETCH(QString, erro);
    LogTeste log;
    RoteiroInstalado roteiro;
    if (!erro.isEmpty()) roteiro->espera(mrOk);
    bool chegouAoFim = false;
    const bool ok = ExecutaOperacao(QStringLiteral("Teste"), [&] {
        acao();
        chegouAoFim = true;
    });
    QCOMPARE(ok, erro.isEmpty());
    QCOMPARE(chegouAoFim, erro.isEmpty());
    QVERIFY(roteiro->verificaSemPendencias());
    if (erro.isEmpty()) {
        QVERIFY(roteiro->caixas().isEmpty());
        return;
    }
    QCOMPARE(roteiro->caixas().size(), 1);
    QCOMPARE(roteiro->caixas().first().texto, erro);
    QCOMPARE(roteiro->caixas().first().titulo, QStringLiteral("ERRO"));
    QVERIFY(log.mensagens().contains(QStringLiteral("Erro em Teste: ") + erro));
}

QTEST_GUILESS_MAIN(TesteOperacao)
#include "tst_operacao.moc"
