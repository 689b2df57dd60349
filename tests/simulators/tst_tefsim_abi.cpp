// Payment-library simulator: the binary interface the checkout binds to (names, record layout,
// codes and buffers) and the answers before the library is started or installed.
#include "TefSimTeste.h"

#include <QTest>

using namespace tefsimteste;

// Checks the binary interface of the payment-library simulator as the checkout binds to it. Every
// slot loads the library afresh in init through Biblioteca and unloads it in cleanup, with a new
// Pasta work folder around it. The data-driven slots pin the size and field offsets of PW_GetData
// and require every name in kNomes to resolve. Others check the codes returned before Init, before
// installation, during an installation driven by Caixa and for invalid arguments, and that
// GetResult truncates into a short buffer.
class TesteTefSimAbi : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void tamanhoDoRegistro();
    void deslocamentos_data();
    void deslocamentos();
    void exportaTodosOsNomes();
    void antesDoInicio_data();
    void antesDoInicio();
    void vendaAntesDaInstalacao();
    void instalacao_data();
    void instalacao();
    void chamadasInvalidas_data();
    void chamadasInvalidas();
    void bufferCurto();

private:
    std::unique_ptr<Pasta> pasta_;
    Biblioteca bib_;
};

void TesteTefSimAbi::init() {
    // The folder exists before the library is loaded and is dropped only after unloading, in the
    // reverse order.
    pasta_ = std::make_unique<Pasta>();
    const QString erro = bib_.carrega();
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
}

void TesteTefSimAbi::cleanup() {
    bib_.descarrega();
    pasta_.reset();
}

void TesteTefSimAbi::tamanhoDoRegistro() { QCOMPARE(sizeof(PW_GetData), std::size_t{12500}); }

void TesteTefSimAbi::deslocamentos_data() {
    QTest::addColumn<std::size_t>("real");
    QTest::addColumn<std::size_t>("esperado");
// One row per field: the name is stringized for the row title, and the offset comes from offsetof;
// field widths follow from the gaps, such as 87 − 3 = 84 for szPrompt.
#define CAMPO(nome, deslocamento) \
    QTest::newRow(#nome) << offsetof(PW_GetData, nome) << std::size_t{deslocamento};
    CAMPO(wIdentificador, 0)
    CAMPO(bTipoDeDado, 2)
    CAMPO(szPrompt, 3)
    CAMPO(bNumOpcoesMenu, 87)
    CAMPO(vszTextoMenu, 88)
    CAMPO(vszValorMenu, 1728)
    CAMPO(szMascaraDeCaptura, 11968)
    CAMPO(bTiposEntradaPermitidos, 12009)
    CAMPO(bTamanhoMinimo, 12010)
    CAMPO(bTamanhoMaximo, 12011)
    CAMPO(ulValorMinimo, 12012)
    CAMPO(ulValorMaximo, 12016)
    CAMPO(bOcultarDadosDigitados, 12020)
    CAMPO(bValidacaoDado, 12021)
    CAMPO(bAceitaNulo, 12022)
    CAMPO(szValorInicial, 12023)
    CAMPO(bTeclasDeAtalho, 12064)
    CAMPO(szMsgValidacao, 12065)
    CAMPO(szMsgConfirmacao, 12149)
    CAMPO(szMsgDadoMaior, 12233)
    CAMPO(szMsgDadoMenor, 12317)
    CAMPO(bCapturarDataVencCartao, 12401)
    CAMPO(ulTipoEntradaCartao, 12404)
    CAMPO(bItemInicial, 12408)
    CAMPO(bNumeroCapturas, 12409)
    CAMPO(szMsgPrevia, 12410)
    CAMPO(bTipoEntradaCodigoBarras, 12494)
    CAMPO(bOmiteMsgAlerta, 12495)
    CAMPO(bIniciaPelaEsquerda, 12496)
    CAMPO(bNotificarCancelamento, 12497)
    CAMPO(bAlinhaPelaDireita, 12498)
#undef CAMPO
}

void TesteTefSimAbi::deslocamentos() {
    QFETCH(std::size_t, real);
    QFETCH(std::size_t, esperado);
    QCOMPARE(real, esperado);
}

void TesteTefSimAbi::exportaTodosOsNomes() {
    // The missing name is the failure message, so the report names the export that did not
    // resolve.
    for (const char* nome : kNomes) QVERIFY2(bib_.resolve(nome) != nullptr, nome);
}

void TesteTefSimAbi::antesDoInicio_data() {
    QTest::addColumn<int>("chamada");
    QTest::newRow("PW_iNewTransac") << 0;
    QTest::newRow("PW_iAddParam") << 1;
    QTest::newRow("PW_iGetResult") << 2;
    QTest::newRow("PW_iConfirmation") << 3;
    QTest::newRow("PW_End") << 4;
}

void TesteTefSimAbi::antesDoInicio() {
    QFETCH(int, chamada);
    const Funcoes& f = bib_.f;
    char buffer[16];
    // All five calls run on every row, left to right as a braced list guarantees, before any Init;
    // the row picks which code to compare.
    const std::int16_t codigos[] = {
        f.NewTransac(kVenda), f.AddParam(37, "100"), f.GetResult(66, buffer, sizeof buffer),
        f.Confirmation(kConfirma, "1", "1", "1", "1", "1"), f.End("/tmp")};
    QCOMPARE(codigos[chamada], kNaoIniciada);
}

void TesteTefSimAbi::vendaAntesDaInstalacao() {
    // Init succeeds without installation; only opening a sale is refused.
    QCOMPARE(bib_.f.Init("/tmp/TEF"), kOk);
    QCOMPARE(bib_.f.NewTransac(kVenda), kNaoInstalado);
    Caixa caixa(bib_.f);
    QCOMPARE(caixa.resultado(66), QByteArray("PONTO DE CAPTURA NAO INSTALADO"));
    // Init must leave tefsim.ini in the work folder.
    QVERIFY(pasta_->existe(QStringLiteral("tefsim.ini")));
}

void TesteTefSimAbi::instalacao_data() {
    QTest::addColumn<QByteArray>("senha");
    QTest::addColumn<int>("final");
    QTest::addColumn<bool>("vendeDepois");
    QTest::newRow("senha certa") << QByteArray(kSenhaTecnica) << int(kOk) << true;
    QTest::newRow("senha errada") << QByteArray("000000") << int(kDoHost) << false;
}

void TesteTefSimAbi::instalacao() {
    QFETCH(QByteArray, senha);
    QFETCH(int, final);
    QFETCH(bool, vendeDepois);
    const Funcoes& f = bib_.f;
    QCOMPARE(f.Init("/tmp/TEF"), kOk);
    QCOMPARE(f.NewTransac(kInstalacao), kOk);
    Caixa caixa(f);
    QCOMPARE(caixa.obrigatorios(), kOk);
    // The technical password goes as the typed 246 here, like a client answering that id.
    QCOMPARE(f.AddParam(246, senha), kOk);
    // Preset answer for data id 27; the reserved .invalid domain never resolves.
    caixa.digitados[27] = "gateway.invalid:17500";
    QCOMPARE(int(caixa.conduz()), final);
    // The flow must ask for exactly one data item, of type 2.
    QCOMPARE(caixa.tipos, QList<int>{2});
    // Only a successful installation lets a later sale open.
    QCOMPARE(f.NewTransac(kVenda), vendeDepois ? kOk : kNaoInstalado);
}

void TesteTefSimAbi::chamadasInvalidas_data() {
    QTest::addColumn<int>("chamada");
    QTest::newRow("operação desconhecida") << 0;
    QTest::newRow("valor nulo") << 1;
    QTest::newRow("contagem zero") << 2;
    QTest::newRow("passo sem pedido") << 3;
    QTest::newRow("confirmação sem transação") << 4;
    QTest::newRow("status desconhecido") << 5;
    QTest::newRow("pasta de trabalho vazia") << 6;
}

void TesteTefSimAbi::chamadasInvalidas() {
    QFETCH(int, chamada);
    const Funcoes& f = bib_.f;
    QCOMPARE(f.Init("/tmp/TEF"), kOk);
    // Each row makes one invalid call with an installation transaction already open.
    QCOMPARE(f.NewTransac(kInstalacao), kOk);
    PW_GetData registro{};
    std::int16_t zero = 0;
    std::int16_t codigo = kOk;
    switch (chamada) {
        case 0:
            codigo = f.NewTransac(99);
            break;
        case 1:
            codigo = f.AddParam(37, nullptr);
            break;
        case 2:
            codigo = f.ExecTransac(&registro, &zero);
            break;
        case 3:
            codigo = f.PPGetCard(0);
            break;
        case 4:
            codigo = f.Confirmation(kConfirma, "1", "000001", "000000001", "1", "REDE");
            break;
        case 5:
            codigo = f.Confirmation(7, "1", "1", "1", "1", "1");
            break;
        case 6:
            codigo = f.Init("");
            break;
    }
    QCOMPARE(codigo, kInvalido);
}

void TesteTefSimAbi::bufferCurto() {
    QCOMPARE(bib_.f.Init("/tmp/TEF"), kOk);
    QCOMPARE(bib_.f.NewTransac(kVenda), kNaoInstalado);
    char curto[8];
    // Filled with 'x' so a missing terminator would make strlen run past the array.
    std::memset(curto, 'x', sizeof curto);
    QCOMPARE(bib_.f.GetResult(66, curto, sizeof curto), kInvalido);
    QCOMPARE(std::strlen(curto), std::size_t{7});  // cut and terminated, never overrun
    // A null buffer is refused even with a nonzero size.
    QCOMPARE(bib_.f.GetResult(66, nullptr, 100), kInvalido);
}

QTEST_GUILESS_MAIN(TesteTefSimAbi)
#include "tst_tefsim_abi.moc"
