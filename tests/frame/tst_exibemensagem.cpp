// The message box: style codes, captions, which boxes reach the log, answers; the unattended
// interaction and the scripted one the other tests rely on.
#include "frame/ExibeMensagem.h"
#include "frame/InteracaoAutomatica.h"
#include "frame/Relogio.h"
#include "support/InteracaoRoteiro.h"
#include "support/LogTeste.h"

#include <QTest>

using namespace emissor;
using namespace emissor::teste;
using namespace emissor::EstiloWin;

// IconeCaixa and BotoesCaixa are used as QTest data columns and fetched with QFETCH, which
// requires metatype registration.
Q_DECLARE_METATYPE(emissor::IconeCaixa)
Q_DECLARE_METATYPE(emissor::BotoesCaixa)

class TstExibeMensagem : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void estilos_data();
    void estilos();
    void respostasSimNao_data();
    void respostasSimNao();
    void textosLongos_data();
    void textosLongos();
    void exibeErro();
    void automatica_data();
    void automatica();
    void automaticaOpcoes();
    void modoAutomatico_data();
    void modoAutomatico();
    void roteiroInesperado();
};

void TstExibeMensagem::init() {
    // Fixes the clock for every test so log lines carry a predictable timestamp, which exibeErro
    // compares word for word.
    defineRelogio([] { return QDateTime(QDate(2024, 12, 19), QTime(10, 0)); });
}

void TstExibeMensagem::cleanup() {
    // Restores the default clock and clears any installed interaction; automatica expects the
    // automatic interaction to be current once nothing is installed.
    defineRelogio({});
    instalaInteracao(nullptr);
}

void TstExibeMensagem::estilos_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<int>("estilo");
    QTest::addColumn<bool>("comTitulo");
    QTest::addColumn<IconeCaixa>("icone");
    QTest::addColumn<BotoesCaixa>("botoes");
    QTest::addColumn<int>("padrao");
    QTest::addColumn<bool>("bipe");
    QTest::addColumn<QString>("tituloMostrado");
    // log is the list of messages expected in the log, without timestamps; an empty list means the
    // box is not logged.
    QTest::addColumn<QStringList>("log");

    using I = IconeCaixa;
    using B = BotoesCaixa;
    const QString erro = QStringLiteral("ERRO");
    const QString atencao = QStringLiteral("Atenção");
    const QString t = QStringLiteral(" Falha ao conectar ");
    const QString tLog = QStringLiteral("ERRO: Falha ao conectar");
    auto linha = [](const char* nome) -> QTestData& { return QTest::newRow(nome); };

    // Title "ERRO" with style 0 shows an error icon with no beep and logs two lines: the raw text,
    // then "ERRO: " with the trimmed text.
    linha("0 ERRO: erro sem bipe, duas linhas")
        << t << erro << 0 << false << I::Erro << B::Ok << int(mrOk) << false << erro
        << QStringList{t, tLog};
    // The title match is case-sensitive: "erro" and "Erro" give an information box with a beep,
    // yet both still log the two lines.
    linha("0 erro minúsculo: informação com bipe, duas linhas")
        << t << QStringLiteral("erro") << 0 << false << I::Informacao << B::Ok << int(mrOk) << true
        << QStringLiteral("erro") << QStringList{t, tLog};
    linha("0 Erro: informação, duas linhas")
        << t << QStringLiteral("Erro") << 0 << false << I::Informacao << B::Ok << int(mrOk) << true
        << QStringLiteral("Erro") << QStringList{t, tLog};
    // An empty title is shown as the Atenção title.
    linha("0 sem título: Atenção") << t << QString() << 0 << false << I::Informacao << B::Ok
                                   << int(mrOk) << true << atencao << QStringList{};
    linha("0 outro título") << t << QStringLiteral("Aviso") << 0 << false << I::Informacao << B::Ok
                            << int(mrOk) << true << QStringLiteral("Aviso") << QStringList{};
    linha("-1 informação") << t << QStringLiteral("Venda") << -1 << false << I::Informacao << B::Ok
                           << int(mrOk) << true << QStringLiteral("Venda") << QStringList{};
    linha("-1 ERRO: informação, duas linhas") << t << erro << -1 << false << I::Informacao << B::Ok
                                              << int(mrOk) << true << erro << QStringList{t, tLog};
    // -2 and -3 both give a Sim/Não question box; -2 makes Não the default, -3 makes Sim the
    // default.
    linha("-2 Não é o padrão") << t << QStringLiteral("Confirme") << -2 << false << I::Pergunta
                               << B::SimNao << int(mrNao) << false << QStringLiteral("Confirme")
                               << QStringList{};
    linha("-3 Sim é o padrão") << t << QString() << -3 << false << I::Pergunta << B::SimNao
                               << int(mrSim) << false << atencao << QStringList{};
    // -4 and -9 give Sim/Não with no icon.
    linha("-4 sem ícone") << t << QStringLiteral("Estoque") << -4 << false << I::Nenhum << B::SimNao
                          << int(mrSim) << true << QStringLiteral("Estoque") << QStringList{};
    linha("-9 sem ícone") << t << QString() << -9 << false << I::Nenhum << B::SimNao << int(mrSim)
                          << true << atencao << QStringList{};
    linha("MB_ICONWARNING") << t << QStringLiteral("Troco") << MB_ICONWARNING << false << I::Aviso
                            << B::Ok << int(mrOk) << true << QStringLiteral("Troco")
                            << QStringList{};
    // MB_ICONERROR with no title shows ERRO and logs only the trimmed line; once Sim/Não is added,
    // the title becomes Atenção and nothing is logged.
    linha("MB_ICONERROR sem título: ERRO")
        << t << QString() << MB_ICONERROR << false << I::Erro << B::Ok << int(mrOk) << true << erro
        << QStringList{tLog};
    linha("MB_ICONERROR com Sim/Não: Atenção")
        << t << QString() << (MB_ICONERROR | MB_YESNO) << false << I::Erro << B::SimNao
        << int(mrSim) << true << atencao << QStringList{};
    linha("pergunta Sim/Não, segundo botão")
        << t << QStringLiteral("Sair") << (MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2) << false
        << I::Pergunta << B::SimNao << int(mrNao) << true << QStringLiteral("Sair")
        << QStringList{};
    linha("aviso Sim/Não/Cancelar, segundo botão")
        << t << QString() << (MB_ICONWARNING | MB_YESNOCANCEL | MB_DEFBUTTON2) << false << I::Aviso
        << B::SimNaoCancelar << int(mrNao) << true << atencao << QStringList{};
    linha("informação OK/Cancelar")
        << t << QStringLiteral("Sair") << (MB_ICONINFORMATION | MB_OKCANCEL) << false
        << I::Informacao << B::OkCancelar << int(mrOk) << true << QStringLiteral("Sair")
        << QStringList{};
    linha("OK/Cancelar, Cancelar padrão")
        << t << QStringLiteral("Sair") << (MB_OKCANCEL | MB_DEFBUTTON2) << false << I::Nenhum
        << B::OkCancelar << int(mrCancelar) << true << QStringLiteral("Sair") << QStringList{};
    // When comTitulo is true, the message is logged as "title - text" with the raw text; with an
    // empty title, only the text is logged, even though Atenção is shown.
    linha("gravar com título") << t << QStringLiteral("SAT") << -1 << true << I::Informacao << B::Ok
                               << int(mrOk) << true << QStringLiteral("SAT")
                               << QStringList{QStringLiteral("SAT - ") + t};
    linha("gravar com título vazio") << t << QString() << -1 << true << I::Informacao << B::Ok
                                     << int(mrOk) << true << atencao << QStringList{t};
    linha("gravar com título ERRO")
        << t << erro << 0 << true << I::Erro << B::Ok << int(mrOk) << false << erro
        << QStringList{QStringLiteral("ERRO - ") + t, tLog};
}

void TstExibeMensagem::estilos() {
    QFETCH(QString, texto);
    QFETCH(QString, titulo);
    QFETCH(int, estilo);
    QFETCH(bool, comTitulo);
    QFETCH(IconeCaixa, icone);
    QFETCH(BotoesCaixa, botoes);
    QFETCH(int, padrao);
    QFETCH(bool, bipe);
    QFETCH(QString, tituloMostrado);
    QFETCH(QStringList, log);

    LogTeste registro;
    QVERIFY(registro.valido());
    RoteiroInstalado roteiro;
    // The scripted answer is the default button, so the return value and the box's botaoPadrao are
    // both compared against padrao.
    roteiro->espera(padrao);
    QCOMPARE(ExibeMensagem(texto, titulo, estilo, comTitulo), padrao);

    QCOMPARE(roteiro->caixas().size(), 1);
    const CaixaMensagem c = roteiro->caixas().first();
    QCOMPARE(c.texto, texto);
    QCOMPARE(c.titulo, tituloMostrado);
    QCOMPARE(c.icone, icone);
    QCOMPARE(c.botoes, botoes);
    QCOMPARE(c.botaoPadrao, padrao);
    QCOMPARE(c.bipe, bipe);
    QCOMPARE(registro.mensagens(), log);

    // MontaCaixa builds the box without showing it, and it must agree with the box actually shown
    // on title and icon.
    const CaixaMensagem montada = MontaCaixa(texto, titulo, estilo);
    QCOMPARE(montada.titulo, c.titulo);
    QCOMPARE(montada.icone, c.icone);
    // Every queued answer must have been used.
    QVERIFY(roteiro->verificaSemPendencias());
}

void TstExibeMensagem::respostasSimNao_data() {
    QTest::addColumn<int>("estilo");
    QTest::addColumn<int>("resposta");
    // The returned value is whatever the script answers, whatever the default: -2 defaults to Não
    // yet can return Sim.
    QTest::newRow("-2 Sim") << -2 << int(mrSim);
    QTest::newRow("-2 Não") << -2 << int(mrNao);
    QTest::newRow("-3 Não") << -3 << int(mrNao);
    QTest::newRow("-4 Não") << -4 << int(mrNao);
}

void TstExibeMensagem::respostasSimNao() {
    QFETCH(int, estilo);
    QFETCH(int, resposta);
    RoteiroInstalado roteiro;
    roteiro->espera(resposta);
    QCOMPARE(ExibeMensagem(QStringLiteral("Confirma?"), QStringLiteral("Venda"), estilo), resposta);
    QVERIFY(roteiro->verificaSemPendencias());
}

void TstExibeMensagem::textosLongos_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("textoMostrado");
    QTest::addColumn<QString>("tituloMostrado");
    const QString mil(1000, QLatin1Char('a'));
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // Text and title are cut to 1000 UTF-16 units each: 1500 characters keep the first 1000, and a
    // 1200-character title keeps 1000 T's.
    QTest::newRow("exatamente 1000") << mil << mil << mil << mil;
    QTest::newRow("1500 e 1200 são cortados")
        << mil + QString(500, QLatin1Char('b')) << QString(1200, QLatin1Char('T')) << mil
        << QString(1000, QLatin1Char('T'));
    QTest::newRow("par substituto não é partido")
        << QString(999, QLatin1Char('a')) + emoji << QStringLiteral("SAT")
        << QString(999, QLatin1Char('a')) << QStringLiteral("SAT");
}

void TstExibeMensagem::textosLongos() {
    QFETCH(QString, texto);
    QFETCH(QString, titulo);
    QFETCH(QString, textoMostrado);
    QFETCH(QString, tituloMostrado);
    LogTeste registro;
    QVERIFY(registro.valido());
    RoteiroInstalado roteiro;
    roteiro->espera(mrOk);
    ExibeMensagem(texto, titulo, -1, true);
    QCOMPARE(roteiro->caixas().size(), 1);
    QCOMPARE(roteiro->caixas().first().texto, textoMostrado);
    QCOMPARE(roteiro->caixas().first().titulo, tituloMostrado);
    // The log holds what the user saw.
    QCOMPARE(registro.mensagens(),
             QStringList{tituloMostrado + QStringLiteral(" - ") + textoMostrado});
}

void TstExibeMensagem::exibeErro() {
    LogTeste registro;
    QVERIFY(registro.valido());
    RoteiroInstalado roteiro;
    roteiro->espera(mrOk);
    ExibeErro(QStringLiteral("Erro ao conectar: timeout "));
    QCOMPARE(roteiro->caixas().size(), 1);
    QCOMPARE(roteiro->caixas().first().titulo, QStringLiteral("ERRO"));
    QCOMPARE(roteiro->caixas().first().icone, IconeCaixa::Erro);
    // linhas() carries the timestamp prefix; the first line keeps the trailing space, and the
    // second is "ERRO: " with the trimmed text.
    QCOMPARE(
        registro.linhas(),
        (QStringList{QStringLiteral("19/12/2024 10:00:00 - Erro ao conectar: timeout "),
                     QStringLiteral("19/12/2024 10:00:00 - ERRO: Erro ao conectar: timeout")}));
}

void TstExibeMensagem::automatica_data() {
    QTest::addColumn<int>("estilo");
    QTest::addColumn<int>("resposta");
    QTest::addColumn<QString>("nomeResposta");
    // The unattended interaction answers with the default button: OK for 0, Não for -2, Sim for
    // -3, and Cancelar for OK/Cancelar with DEFBUTTON2.
    QTest::newRow("0") << 0 << int(mrOk) << QStringLiteral("OK");
    QTest::newRow("-2") << -2 << int(mrNao) << QStringLiteral("Não");
    QTest::newRow("-3") << -3 << int(mrSim) << QStringLiteral("Sim");
    QTest::newRow("OK/Cancelar, segundo")
        << (MB_OKCANCEL | MB_DEFBUTTON2) << int(mrCancelar) << QStringLiteral("Cancelar");
}

void TstExibeMensagem::automatica() {
    QFETCH(int, estilo);
    QFETCH(int, resposta);
    QFETCH(QString, nomeResposta);
    LogTeste registro;
    QVERIFY(registro.valido());
    // Depends on cleanup having cleared any scripted interaction, which leaves the automatic one
    // current.
    QVERIFY(dynamic_cast<InteracaoAutomatica*>(&interacao()) != nullptr);
    QCOMPARE(ExibeMensagem(QStringLiteral("Imprimir o extrato?"), QStringLiteral("CF-e"), estilo),
             resposta);
    QCOMPARE(
        registro.mensagens(),
        QStringList{QStringLiteral("Caixa automática: CF-e - Imprimir o extrato? (resposta: ") +
                    nomeResposta + QStringLiteral(")")});
}

void TstExibeMensagem::automaticaOpcoes() {
    LogTeste registro;
    QVERIFY(registro.valido());
    InteracaoAutomatica automatica;
    PedidoTelaOpcoes tela;
    tela.tituloJanela = QStringLiteral("Extrato");
    tela.opcoes = {QStringLiteral("Imprimir"), QStringLiteral("E-mail")};
    PedidoSelOpcao sel;
    sel.tituloGrupo = QStringLiteral(" O que deseja fazer? ");
    sel.opcoes = {QStringLiteral("Cancelar"), QStringLiteral("Reimprimir")};
    // The automatic interaction picks no option in either dialog and returns -1; the log trims the
    // group title and joins the options with " | ".
    QCOMPARE(automatica.escolheTelaOpcoes(tela), -1);
    QCOMPARE(automatica.escolheSelOpcao(sel), -1);
    QCOMPARE(
        registro.mensagens(),
        (QStringList{
            QStringLiteral("Opções automáticas: Extrato [Imprimir | E-mail] - nenhuma escolhida"),
            QStringLiteral("Opções automáticas: O que deseja fazer? [Cancelar | Reimprimir] - "
                           "nenhuma escolhida")}));
}

void TstExibeMensagem::modoAutomatico_data() {
    QTest::addColumn<QByteArray>("valor");
    QTest::addColumn<bool>("esperado");
    QTest::newRow("1") << QByteArray("1") << true;
    QTest::newRow("0") << QByteArray("0") << false;
    QTest::newRow("ausente") << QByteArray() << false;
}

void TstExibeMensagem::modoAutomatico() {
    QFETCH(QByteArray, valor);
    QFETCH(bool, esperado);
    // A null QByteArray stands for the variable being absent; "0" must read as off, just like
    // absence.
    if (valor.isNull())
        qunsetenv("EMISSOR_AUTOMATICO");
    else
        qputenv("EMISSOR_AUTOMATICO", valor);
    QCOMPARE(emissor::modoAutomatico(), esperado);
    // Unset again so the variable does not leak into later tests.
    qunsetenv("EMISSOR_AUTOMATICO");
}

void TstExibeMensagem::roteiroInesperado() {
    RoteiroInstalado roteiro;
    // With immediate failure turned off, an unexpected box is recorded as a failure and answered
    // with its default, which is Não for -2.
    roteiro->defineFalhaImediata(false);
    QCOMPARE(ExibeMensagem(QStringLiteral("Sair?"), QStringLiteral("Venda"), -2), int(mrNao));
    QCOMPARE(roteiro->falhas(), QStringList{QStringLiteral("caixa inesperada: Venda - Sair?")});
    QVERIFY(!roteiro->verificaSemPendencias());

    RoteiroInstalado outro;
    // The second RoteiroInstalado, built later, is the interaction that interacao() reaches; it
    // takes the queued option, shown by its single recorded request.
    outro->esperaOpcao(1);
    outro->espera(mrOk);
    PedidoSelOpcao sel;
    sel.opcoes = {QStringLiteral("a"), QStringLiteral("b")};
    QCOMPARE(interacao().escolheSelOpcao(sel), 1);
    QCOMPARE(outro->pedidosSelOpcao().size(), 1);
    QVERIFY(!outro->verificaSemPendencias());  // the box answer was never used
}

QTEST_GUILESS_MAIN(TstExibeMensagem)
#include "tst_exibemensagem.moc"
