// The sale's guarded operations ask the supervisor through the back-office's dialog: the
// dialog opens for the operation asked, and the answer is the supervisor's.
#include "backoffice/ui/InteracaoBackofficeQt.h"
#include "backoffice/ui/TfrmAutorizar.h"
#include "frame/ui/DirigeModal.h"
#include "sale/ui/InteracaoVendaQt.h"
#include "support/InteracaoRoteiro.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace emissor;
using namespace emissor::teste;

Q_DECLARE_METATYPE(emissor::AutorizacaoVenda)

class TesteAutorizacaoVenda : public QObject {
    Q_OBJECT
private slots:
    // Before each test function, the real back-office dialogs are installed, and the previous
    // interaction is kept for cleanup.
    void init() {
        m_anterior = instalaInteracaoBackoffice(std::make_shared<InteracaoBackofficeQt>());
    }
    // QTest runs cleanup after every test function, failed or not, so the previous interaction and
    // an empty database come back each time.
    void cleanup() {
        instalaInteracaoBackoffice(m_anterior);
        instalaBanco(nullptr);
    }
    void pedeAoSupervisor_data();
    void pedeAoSupervisor();

private:
    std::shared_ptr<InteracaoBackoffice> m_anterior;
};

// Three cases are covered: the level-2 user authorises negative stock, and the other user has only
// the item-cancel right (PVCancItem=1, PVCancVenda=0), so cancelling a sale is refused with its
// own message.
void TesteAutorizacaoVenda::pedeAoSupervisor_data() {
    QTest::addColumn<AutorizacaoVenda>("operacao");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<bool>("autorizado");
    QTest::addColumn<QString>("caixa");
    QTest::newRow("estoque negativo, nível 2")
        << AutorizacaoVenda::EstoqueNegativo << QStringLiteral("gerente")
        << QStringLiteral("Autorizar saída com estoque negativo") << true
        << QStringLiteral("Autorizado!");
    QTest::newRow("item, com o direito")
        << AutorizacaoVenda::CancelarItemVenda << QStringLiteral("itens")
        << QStringLiteral("Autorizar cancelamento de ítem da venda") << true
        << QStringLiteral("Autorizado!");
    QTest::newRow("venda, sem o direito")
        << AutorizacaoVenda::CancelarVenda << QStringLiteral("itens")
        << QStringLiteral("Autorizar cancelamento de venda") << false
        << QStringLiteral("Este usuário não pode autorizar cancelamento de venda.");
}

// The supervisor types a name and password; a refused one is followed by Esc.
void TesteAutorizacaoVenda::pedeAoSupervisor() {
    QFETCH(AutorizacaoVenda, operacao);
    QFETCH(QString, usuario);
    QFETCH(QString, titulo);
    QFETCH(bool, autorizado);
    QFETCH(QString, caixa);
    LogTeste log;
    auto banco = novaLoja(Motor::Sqlite, log.pasta());
    // Names and passwords are stored in upper case, yet the test types them in lower case and
    // still expects them to be accepted.
    banco->executa(
        QStringLiteral("insert into tabuser(nome,senha,nivel,inativo,PVCancItem,PVCancVenda) "
                       "values ('GERENTE','SENHA2',2,0,0,0),('ITENS','SENHA1',1,0,1,0)"));
    instalaBanco(banco.get());
    RoteiroInstalado roteiro;
    // One message box is expected and answered OK. Its text is checked afterwards.
    roteiro->espera(mrOk);
    QString tituloVisto;
    // The keystrokes run in order: Enter moves from the name to the password, the second Enter
    // follows the password, and Space presses the focused button. Esc closes the window only if a
    // refusal left it open.
    auto conducao = ::teste::quandoModal<TfrmAutorizar>([&](TfrmAutorizar* j) {
        tituloVisto = j->windowTitle();
        QTest::keyClicks(j->focusWidget(), usuario);
        QTest::keyClick(j->focusWidget(), Qt::Key_Return);
        QTest::keyClicks(j->focusWidget(), usuario == QLatin1String("gerente")
                                               ? QStringLiteral("senha2")
                                               : QStringLiteral("senha1"));
        QTest::keyClick(j->focusWidget(), Qt::Key_Return);
        QTest::keyClick(j->focusWidget(), Qt::Key_Space);
        if (j->isVisible()) QTest::keyClick(j->focusWidget(), Qt::Key_Escape);
    });
    InteracaoVendaQt venda;
    // The call blocks until the dialog closes and returns whether it authorised.
    QCOMPARE(venda.AutorizaSupervisor(operacao), autorizado);
    QVERIFY(conducao->executada);
    QVERIFY(!conducao->forcada);
    QCOMPARE(tituloVisto, titulo);
    QCOMPARE(roteiro->caixas().value(0).texto, caixa);
    QVERIFY(roteiro->verificaSemPendencias());
}

// QTEST_MAIN builds a widget application, which the real dialog needs.
QTEST_MAIN(TesteAutorizacaoVenda)
#include "tst_autorizacaovenda.moc"
