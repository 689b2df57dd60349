#include "ArquivosDemo.h"
#include "config/Configuracoes.h"
#include "fiscal/DataHoraInternet.h"
#include "fiscal/RespondedorSNTP.h"
#include "fiscal/ui/InteracaoFiscalQt.h"
#include "fiscal/ui/TFormInicial.h"
#include "fiscal/ui/TfrmConfiguracoes.h"
#include "frame/ContextoAplicacao.h"
#include "frame/Inicializa.h"
#include "frame/Login.h"
#include "frame/ui/DirigeModal.h"
#include "platform/ConexaoInternet.h"
#include "platform/ServicosPlataforma.h"
#include "support/BancoTeste.h"
#include "support/InteracaoRoteiro.h"
#include "support/LogTeste.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

// A data root with the demo store and its settings files (time servers on loopback, or the
// test's own), started as the program starts.
class ProgramaDemo {
public:
    explicit ProgramaDemo(const QString& raiz, const QStringList& servidoresHora = {}) {
        qputenv("VELDAR_DADOS", raiz.toLocal8Bit());
        criaLojaDemoSqlite(raiz);
        if (!servidoresHora.isEmpty())
            demo::EscreveServidoresHora(raiz, servidoresHora.value(0), servidoresHora.value(1));
        inicio = Inicializa({}, {});
    }
    ~ProgramaDemo() {
        inicio.reset();
        LiberaInstancia();
        reiniciaContexto();
        reiniciaConfiguracoes();
        TentativasLogin::reinicia();
    }
    std::unique_ptr<Inicializacao> inicio;
};

QString acoesDoRegistro() {
    QSqlQuery q =
        banco().executa(QStringLiteral("select Acoes, Fim from TABLOG order by Controle desc"));
    if (!q.next() || q.value(1).isNull()) return QString();
    return q.value(0).toString();
}

// Shows the window and logs `usuario` in: the login's box and the gate's answered with OK (and
// as many more as `caixas` says); true once the first activation ended well.
bool entra(TFormInicial& janela, InteracaoRoteiro& roteiro, const QString& usuario,
           const QString& senha, int caixas = 2) {
    roteiro.esperaLogin(usuario, senha);
    for (int i = 0; i < caixas; ++i) roteiro.espera(mrOk);
    QSignalSpy ativada(&janela, &TFormInicial::ativada);
    janela.show();
    return ativada.wait(10000) && ativada.at(0).at(0).toBool();
}

}  // namespace

class TesteFormInicial : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { defineInternetDisponivel({}); }
    void botoesAntesEDepoisDoLogin();
    void nivelUmNaoAbreConfiguracoes();
    void registroDeAcessoAoFechar();
    void loginCanceladoFechaAJanela();
    void fecharEncerraDataHoraInternet();
    void focoVoltaAoBotao();
    void configuracoesAbreTela();
};

// The emission gate of the first activation (the demo's emitter is not complete) and then
// "C&onfigurações" of a level-3 user open the settings screen; Esc leaves it without writing.
void TesteFormInicial::configuracoesAbreTela() {
    LogTeste log;
    RoteiroInstalado roteiro;
    instalaInteracaoFiscal(std::make_shared<InteracaoFiscalQt>());
    ProgramaDemo programa(log.pasta());
    TFormInicial janela;
    QStringList razoes;
    const auto sai = [&](TfrmConfiguracoes* t) {
        razoes << t->edtRazaoSocial->text();
        QTest::keyClick(t, Qt::Key_Escape);
    };
    auto peloPortao = ::teste::quandoModal<TfrmConfiguracoes>(sai);
    QVERIFY(entra(janela, *roteiro, QStringLiteral("ADMIN"), QStringLiteral("999999"), 2));
    QVERIFY(peloPortao->executada && !peloPortao->forcada);
    auto peloBotao = ::teste::quandoModal<TfrmConfiguracoes>(sai);
    QTest::mouseClick(janela.btnConfiguracoes, Qt::LeftButton);
    instalaInteracaoFiscal(nullptr);
    QVERIFY(peloBotao->executada && !peloBotao->forcada);
    QCOMPARE(razoes.size(), 2);
    QCOMPARE(razoes.at(1), configuracoes().emitente.razaoSocial);
    janela.close();
    QVERIFY(roteiro->verificaSemPendencias());
}

// An operation disables the buttons while it runs; the focus returns to the one pressed, not to
// "Sair", so Enter repeats it.
void TesteFormInicial::focoVoltaAoBotao() {
    LogTeste log;
    RoteiroInstalado roteiro;
    ProgramaDemo programa(log.pasta());
    TFormInicial janela;
    QVERIFY(entra(janela, *roteiro, QStringLiteral("ADMIN"), QStringLiteral("999999")));
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    janela.btnCancelaUltima->setFocus();
    roteiro->espera(mrOk);  // "Não existe Cupom Fiscal Eletrônico (CF-e) para cancelamento."
    QTest::keyClick(janela.btnCancelaUltima, Qt::Key_Space);
    QCOMPARE(roteiro->caixas().last().texto,
             QStringLiteral("Não existe Cupom Fiscal Eletrônico (CF-e) para cancelamento."));
    QCOMPARE(QApplication::focusWidget(), janela.btnCancelaUltima);
    janela.close();
    QVERIFY(roteiro->verificaSemPendencias());
}

void TesteFormInicial::botoesAntesEDepoisDoLogin() {
    LogTeste log;
    RoteiroInstalado roteiro;
    ProgramaDemo programa(log.pasta());
    QVERIFY(!execucao().terminar);
    TFormInicial janela;
    QCOMPARE(janela.windowTitle(), QStringLiteral("Emissão de Cupom Fiscal Eletrônico (CF-e-SAT)"));
    for (QPushButton* b : janela.findChildren<QPushButton*>())
        QCOMPARE(b->isEnabled(), b == janela.btnSair);

    roteiro->esperaLogin(QStringLiteral("ADMIN"), QStringLiteral("999999"));
    roteiro->espera(mrOk);  // "Usuário: admin ..."
    roteiro->espera(mrOk);  // the emission is not configured yet: the settings come next
    QSignalSpy ativada(&janela, &TFormInicial::ativada);
    janela.show();
    QVERIFY(ativada.wait(10000));
    QCOMPARE(ativada.at(0).at(0).toBool(), true);
    QVERIFY(janela.btnInfo->isEnabled());
    QVERIFY(janela.btnConfiguracoes->isEnabled());
    QVERIFY(!janela.btnVenda->isEnabled());
    QCOMPARE(janela.textoStatus(0), QStringLiteral("Servidor: loja-demo.sqlite"));
    QCOMPARE(janela.textoStatus(1), QStringLiteral("Usuário: admin (Nível 3)"));
    for (const char* nome : {"Painel0", "Painel1"}) {  // no panel cuts its text
        auto* painel = janela.findChild<QLabel*>(QLatin1String(nome));
        QVERIFY(painel->width() >= painel->fontMetrics().horizontalAdvance(painel->text()));
    }
    QVERIFY(roteiro->caixas().value(1).texto.startsWith(
        QStringLiteral("Para emitir CF-e, será necessário")));
    QVERIFY(log.mensagens().contains(
        QStringLiteral("Verificando estrutura das tabelas de configuração...")));

    // F10 is the system information; No ends it.
    roteiro->espera(mrNao);
    QTest::keyClick(&janela, Qt::Key_F10);
    QCOMPARE(roteiro->caixas().last().titulo, QStringLiteral("Informações"));
    QVERIFY(roteiro->caixas().last().texto.contains(
        QStringLiteral("Banco de dados: loja-demo.sqlite")));
    QTest::keyClick(&janela, Qt::Key_Escape);
    QVERIFY(!janela.isVisible());
    QVERIFY(roteiro->verificaSemPendencias());
}

void TesteFormInicial::nivelUmNaoAbreConfiguracoes() {
    LogTeste log;
    RoteiroInstalado roteiro;
    ProgramaDemo programa(log.pasta());
    TFormInicial janela;
    QVERIFY(entra(janela, *roteiro, QStringLiteral("caixa"), QStringLiteral("123456")));
    QCOMPARE(roteiro->caixas().value(1).titulo, QStringLiteral("Acesso negado"));

    roteiro->espera(mrOk);
    QTest::mouseClick(janela.btnConfiguracoes, Qt::LeftButton);
    QCOMPARE(roteiro->caixas().last().texto,
             QStringLiteral("Seu nível de acesso não permite acessar as configurações."));
    QCOMPARE(roteiro->caixas().last().titulo, QStringLiteral("Acesso negado"));
    janela.close();
    QVERIFY(roteiro->verificaSemPendencias());
}

// The record holds the opening, each button pressed and "Finalizando", and is saved at close.
void TesteFormInicial::registroDeAcessoAoFechar() {
    LogTeste log;
    RoteiroInstalado roteiro;
    ProgramaDemo programa(log.pasta());
    TFormInicial janela;
    QVERIFY(entra(janela, *roteiro, QStringLiteral("gerente"), QStringLiteral("654321")));
    QVERIFY(acoesDoRegistro().isEmpty());  // open, not yet saved

    roteiro->espera(mrNao);
    QTest::mouseClick(janela.btnInfo, Qt::LeftButton);
    QTest::mouseClick(janela.btnSair, Qt::LeftButton);
    const QString acoes = acoesDoRegistro();
    QVERIFY2(acoes.contains(QStringLiteral(" - Iniciando módulo CF-e ")), qPrintable(acoes));
    QVERIFY(acoes.contains(QStringLiteral(" - Informações do sistema")));
    QVERIFY(acoes.endsWith(QStringLiteral(" - Finalizando")));
    QVERIFY(log.mensagens().contains(QStringLiteral("Finalizando")));
    QVERIFY(roteiro->verificaSemPendencias());
}

void TesteFormInicial::loginCanceladoFechaAJanela() {
    LogTeste log;
    RoteiroInstalado roteiro;
    ProgramaDemo programa(log.pasta());
    TFormInicial janela;
    roteiro->esperaLogin(ResultadoLogin::CanceladoPeloUsuario);
    QSignalSpy ativada(&janela, &TFormInicial::ativada);
    janela.show();
    QVERIFY(ativada.wait(10000));
    QCOMPARE(ativada.at(0).at(0).toBool(), false);
    QVERIFY(!janela.isVisible());
    QVERIFY(roteiro->verificaSemPendencias());
}

// The first activation asks the data root's time servers; closing the window while they are
// still silent stops that fetch and waits for it.
void TesteFormInicial::fecharEncerraDataHoraInternet() {
    LogTeste log;
    RoteiroInstalado roteiro;
    RespondedorSNTP servidor1, servidor2;  // silent: no answer planned
    QVERIFY(servidor1.valido() && servidor2.valido());
    defineInternetDisponivel([] { return true; });
    ProgramaDemo programa(log.pasta(), {servidor1.servidor(), servidor2.servidor()});
    TFormInicial janela;
    QVERIFY(entra(janela, *roteiro, QStringLiteral("gerente"), QStringLiteral("654321")));
    QTRY_COMPARE_WITH_TIMEOUT(servidor1.pedidos().size(), 1, 10000);

    janela.close();
    QVERIFY(!DataHoraInternetEmExecucao());
    QCOMPARE(log.mensagens().last(), QStringLiteral("Finalizando"));
    QVERIFY(log.mensagens().contains(QStringLiteral("TDataHoraInternet.Execute")));
    QVERIFY(roteiro->verificaSemPendencias());
}

QTEST_MAIN(TesteFormInicial)
#include "tst_forminicial.moc"
