// The store's logotype on both engines: read for the sale screen, with the error box that lets
// the window open anyway.
#include "frame/ContextoAplicacao.h"
#include "sale/Logotipo.h"
#include "support/InteracaoRoteiro.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"

#include <QBuffer>
#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

// Encodes a solid-colour image of the given size as PNG bytes in memory, ready to store in
// tabarquivos.imagem.
QByteArray png(int largura, int altura) {
    QImage img(largura, altura, QImage::Format_RGB32);
    img.fill(Qt::darkBlue);
    QByteArray dados;
    QBuffer buf(&dados);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return dados;
}

// What is written before loading: nothing, a valid PNG, bytes that are not an image, a null blob,
// or no table at all, so that the query itself fails.
enum class Guardado { Nada, Imagem, Lixo, Nulo, SemTabela };

}  // namespace

Q_DECLARE_METATYPE(Guardado)

class TesteLogotipo : public QObject {
    Q_OBJECT
private slots:
    void telaDeVenda_data();
    void telaDeVenda();
};

void TesteLogotipo::telaDeVenda_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<Guardado>("guardado");
    QTest::addColumn<bool>("exibe");
    QTest::addColumn<QString>("ident");
    QTest::addColumn<int>("altura");  // of the image shown; 0 none
    QTest::addColumn<QString>("erro");
    const QString ilegivel = QStringLiteral(
        "ERRO na leitura do logotipo: a imagem gravada não está num formato reconhecido.");
    for (Motor m : motoresDeTeste()) {
        const char* n = nomeMotor(m);
        const QString logo = QStringLiteral("logotipo");
        QTest::addRow("%s sem logotipo", n)
            << m << Guardado::Nada << true << logo << 0 << QString();
        QTest::addRow("%s imagem", n) << m << Guardado::Imagem << true << logo << 40 << QString();
        // With exibe false, even unreadable bytes give no image and no message box.
        QTest::addRow("%s não exibido", n)
            << m << Guardado::Lixo << false << logo << 0 << QString();
        QTest::addRow("%s outro nome", n)
            << m << Guardado::Imagem << true << QStringLiteral("LOGO") << 0 << QString();
        QTest::addRow("%s ilegível", n) << m << Guardado::Lixo << true << logo << 0 << ilegivel;
        // A null blob counts as no logotype: no image and no error.
        QTest::addRow("%s sem imagem", n) << m << Guardado::Nulo << true << logo << 0 << QString();
        // "*" marks a database error whose wording depends on the engine, so only its prefix and a
        // minimum length are checked below.
        QTest::addRow("%s erro do banco", n)
            << m << Guardado::SemTabela << true << logo << 0 << QStringLiteral("*");
    }
}

void TesteLogotipo::telaDeVenda() {
    QFETCH(Motor, motor);
    QFETCH(Guardado, guardado);
    QFETCH(bool, exibe);
    QFETCH(QString, ident);
    QFETCH(int, altura);
    QFETCH(QString, erro);
    LogTeste log;
    std::unique_ptr<BancoDados> b;
    QVERIFY_THROWS_NO_EXCEPTION(b = novaLoja(motor, log.pasta()));
    const QString insere = QStringLiteral("insert into tabarquivos(ident,imagem) values(:i,:m)");
    if (guardado == Guardado::Imagem)
        b->executa(insere, {{QStringLiteral("i"), ident}, {QStringLiteral("m"), png(120, 40)}});
    if (guardado == Guardado::Lixo)
        b->executa(insere, {{QStringLiteral("i"), ident},
                            {QStringLiteral("m"), QByteArray("isto nao e imagem")}});
    // A null QVariant typed as QByteArray, so the bound value is a null blob rather than an
    // untyped null.
    if (guardado == Guardado::Nulo)
        b->executa(insere, {{QStringLiteral("i"), ident},
                            {QStringLiteral("m"), QVariant(QMetaType::fromType<QByteArray>())}});
    if (guardado == Guardado::SemTabela) b->executa(QStringLiteral("drop table tabarquivos"));
    RoteiroInstalado roteiro;
    // Only the rows that expect an error queue an OK answer for the message box.
    if (!erro.isEmpty()) roteiro->espera(mrOk);
    // The stored PNG is 120x40, so a successful load shows height 40.
    const LogotipoTela logo = CarregaLogotipoVenda(*b, exibe, true);
    QCOMPARE(logo.imagem.height(), altura);
    // ajusta is expected exactly when an image was loaded.
    QCOMPARE(logo.ajusta, altura > 0);
    QVERIFY(roteiro->verificaSemPendencias());
    if (erro.isEmpty()) return;
    const CaixaMensagem caixa = roteiro->caixas().value(0);
    QCOMPARE(caixa.titulo, QStringLiteral("ERRO"));
    if (erro == QLatin1String("*"))
        QVERIFY2(caixa.texto.startsWith(QStringLiteral("ERRO na leitura do logotipo: ")) &&
                     caixa.texto.size() > 30,
                 qPrintable(caixa.texto));
    else
        QCOMPARE(caixa.texto, erro);
    // Besides the box, the failure must also appear in the log.
    QVERIFY(
        log.mensagens().join(QLatin1Char('\n')).contains(QStringLiteral("leitura do logotipo")));
}

QTEST_GUILESS_MAIN(TesteLogotipo)
#include "tst_logotipo.moc"
