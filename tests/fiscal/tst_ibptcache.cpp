// The IBPT table's compact form kept beside it: used while the table keeps its size and time,
// rebuilt when the table changes, and ignored (then rebuilt) when it is damaged.
#include "fiscal/IBPT.h"
#include "frame/ContextoAplicacao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace emissor;

namespace {

const QByteArray kCabecalho =
    "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal\r\n";
const QString kNcm = QStringLiteral("22030000");
const QDateTime kOntem = QDateTime::currentDateTime().addDays(-1);

QByteArray tabela(const QByteArray& federal) {
    return kCabecalho + "22030000;;0;\"Cerveja; lata\";" + federal + ";0;18.00;0\r\n" +
           "22030000;;0;Outra;77.00;0;1.00;0\r\n";
}

bool escreve(const QString& caminho, const QByteArray& bytes, const QDateTime& quando) {
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return false;
    // The bytes reach the file first: a flush after the time would set it to now again.
    return f.flush() && f.setFileTime(quando, QFileDevice::FileModificationTime);
}

QString federal(const TabelaIBPT& t) { return t.aliquota(kNcm, TabelaIBPT::Federal).paraTexto(2); }

// The cache of the table as it is now on disk, if one fits it.
std::optional<TabelaIBPT> cacheAtual(const QString& caminho) {
    const QFileInfo info(caminho);
    return TabelaIBPT::leCache(ArquivoCacheIBPT(caminho), info.size(),
                               info.lastModified().toMSecsSinceEpoch());
}

}  // namespace

class TstIBPTCache : public QObject {
    Q_OBJECT
    QTemporaryDir m_raiz;

private slots:
    void init() { ambiente().pastaDados = m_raiz.path() + QLatin1Char('/'); }
    void cleanup() { ambiente().pastaDados.clear(); }
    void formaCompactaIgualALeitura();
    void semRaizNaoHaCache();
    void cacheQueConfereEhUsado();
    void cacheRefeito_data();
    void cacheRefeito();
};

void TstIBPTCache::formaCompactaIgualALeitura() {
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("ibpt.csv"));
    QVERIFY(escreve(caminho, tabela("abc"), kOntem));
    const auto lida = TabelaIBPT::carrega(caminho);
    const std::optional<TabelaIBPT> cache = cacheAtual(caminho);
    QVERIFY(cache);
    // The second line's rate, as read; the unreadable rate's notice kept with the table.
    QCOMPARE(federal(*cache), QStringLiteral("77.00"));
    QCOMPARE(federal(*cache), federal(*lida));
    QCOMPARE(cache->aliquota(kNcm, TabelaIBPT::Estadual).paraTexto(2), QStringLiteral("18.00"));
    QCOMPARE(cache->avisos(), lida->avisos());
    QCOMPARE(cache->avisos().size(), 1);
    QCOMPARE(cache->vazia(), false);
    QCOMPARE(cache->aliquota(QStringLiteral("99999999"), TabelaIBPT::Federal).zero(), true);
}

void TstIBPTCache::semRaizNaoHaCache() {
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("ibpt.csv"));
    QVERIFY(escreve(caminho, tabela("13.45"), kOntem));
    ambiente().pastaDados.clear();
    QCOMPARE(ArquivoCacheIBPT(caminho), QString());
    QCOMPARE(federal(TabelaIBPT::leArquivo(caminho)), QStringLiteral("13.45"));
    // Nothing written beside the table.
    QCOMPARE(QDir(pasta.path()).entryList(QDir::Files), QStringList{QStringLiteral("ibpt.csv")});
}

void TstIBPTCache::cacheQueConfereEhUsado() {
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("ibpt.csv"));
    QVERIFY(escreve(caminho, tabela("13.45"), kOntem));
    // A cache keyed by this table's size and time but holding other rates: a later run reads
    // the cache, not the table.
    const QFileInfo info(caminho);
    QVERIFY(TabelaIBPT::deLinhas({QString::fromLatin1(kCabecalho.trimmed()),
                                  QStringLiteral("22030000;;0;X;55.00;0;0;0")})
                .gravaCache(ArquivoCacheIBPT(caminho), info.size(),
                            info.lastModified().toMSecsSinceEpoch()));
    QCOMPARE(federal(TabelaIBPT::leArquivo(caminho)), QStringLiteral("55.00"));
}

void TstIBPTCache::cacheRefeito_data() {
    QTest::addColumn<QByteArray>("novaTabela");  // empty: the table is kept
    QTest::addColumn<int>("segundos");           // added to the table's time
    QTest::addColumn<QByteArray>("novoCache");   // empty: the cache is kept
    QTest::addColumn<int>("byteTrocado");        // -1: none
    QTest::addColumn<QString>("federal");
    QTest::newRow("tabela de outro tamanho") << tabela("9.5") << 0 << QByteArray() << -1 << "9.50";
    QTest::newRow("tabela de outra data") << tabela("09.50") << 60 << QByteArray() << -1 << "9.50";
    QTest::newRow("byte trocado no corpo") << QByteArray() << 0 << QByteArray() << 100 << "13.45";
    QTest::newRow("byte trocado no cabeçalho") << QByteArray() << 0 << QByteArray() << 3 << "13.45";
    QTest::newRow("cache cortado")
        << QByteArray() << 0 << QByteArray("IBPTcmp1\0\0", 10) << -1 << "13.45";
    QTest::newRow("cache vazio") << QByteArray() << 0 << QByteArray("") << -1 << "13.45";
}

void TstIBPTCache::cacheRefeito() {
    QFETCH(QByteArray, novaTabela);
    QFETCH(int, segundos);
    QFETCH(QByteArray, novoCache);
    QFETCH(int, byteTrocado);
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("ibpt.csv"));
    const QString cache = ArquivoCacheIBPT(caminho);
    QVERIFY(escreve(caminho, tabela("13.45"), kOntem));
    QCOMPARE(federal(TabelaIBPT::leArquivo(caminho)), QStringLiteral("13.45"));
    QVERIFY(cacheAtual(caminho));

    if (!novaTabela.isEmpty() || segundos != 0)
        QVERIFY(escreve(caminho, novaTabela.isEmpty() ? tabela("13.45") : novaTabela,
                        kOntem.addSecs(segundos)));
    if (byteTrocado >= 0) {
        QFile f(cache);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        QVERIFY(byteTrocado < bytes.size());
        bytes[byteTrocado] = static_cast<char>(bytes.at(byteTrocado) ^ 0x5a);
        QVERIFY(f.seek(0));
        QCOMPARE(f.write(bytes), bytes.size());
    } else if (!novoCache.isNull()) {
        QVERIFY(escreve(cache, novoCache, QDateTime::currentDateTime()));
    }
    QVERIFY(!cacheAtual(caminho));

    // The next run reads the table as it is now, and leaves a cache that fits it again.
    QTEST(federal(TabelaIBPT::leArquivo(caminho)), "federal");
    const std::optional<TabelaIBPT> refeito = cacheAtual(caminho);
    QVERIFY(refeito);
    QTEST(federal(*refeito), "federal");
}

QTEST_GUILESS_MAIN(TstIBPTCache)
#include "tst_ibptcache.moc"
