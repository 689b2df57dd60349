// TfrmAutorizar offscreen, driven by a supervisor's keystrokes: Enter moves between the edits,
// a refusal keeps the dialog open for another user, "Autorizado!" closes it, Esc cancels.
#include "backoffice/ui/InteracaoBackofficeQt.h"
#include "backoffice/ui/TfrmAutorizar.h"
#include "frame/ui/DirigeModal.h"
#include "support/InteracaoRoteiro.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace emissor;
using namespace emissor::teste;

class TesteTfrmAutorizar : public QObject {
    Q_OBJECT
private slots:
    // Installs the Qt interaction so the real TfrmAutorizar dialog opens offscreen. The previous
    // interaction is kept for cleanup to restore, so later tests are not left with this one.
    void init() {
        m_anterior = instalaInteracaoBackoffice(std::make_shared<InteracaoBackofficeQt>());
    }
    void cleanup() { instalaInteracaoBackoffice(m_anterior); }
    void recusaDepoisAutoriza_data() { adicionaMotores(); }
    void recusaDepoisAutoriza();
    void escCancela();

private:
    std::shared_ptr<InteracaoBackoffice> m_anterior;
};

namespace {

// Two users: a supervisor at level 3 with PVCancItem 1, and a cashier at level 1 with PVCancItem
// 0. The tests type names and passwords in lower case, so the dialog is expected to match them
// regardless of case.
std::unique_ptr<BancoDados> lojaComUsuarios(Motor m, const QString& pasta) {
    auto b = novaLoja(m, pasta);
    b->executa(
        QStringLiteral("insert into tabuser(nome,senha,nivel,inativo,PVCancItem) values "
                       "('SUPERVISOR','ABC123',3,0,1),('CAIXA','CAIXA1',1,0,0)"));
    return b;
}

// Types into whichever widget has focus. Enter must move focus from the user edit to the password
// edit and then to the button, and the checks stop the test if a step does not. Space then presses
// the focused button.
void digita(TfrmAutorizar* j, const QString& usuario, const QString& senha) {
    QTest::keyClicks(j->focusWidget(), usuario);
    QTest::keyClick(j->focusWidget(), Qt::Key_Return);
    QVERIFY(j->edSenha->hasFocus());
    QTest::keyClicks(j->focusWidget(), senha);
    QTest::keyClick(j->focusWidget(), Qt::Key_Return);
    QVERIFY(j->btAutorizar->hasFocus());
    QTest::keyClick(j->focusWidget(), Qt::Key_Space);
}

}  // namespace

// Two answers are queued in order: one for the refusal box after the cashier tries, and one for
// "Autorizado!". The handler runs when the dialog opens; it records its state after the refusal
// and then authorizes as the supervisor.
void TesteTfrmAutorizar::recusaDepoisAutoriza() {
    QFETCH(Motor, motor);
    LogTeste log;
    auto banco = lojaComUsuarios(motor, log.pasta());
    RoteiroInstalado roteiro;
    roteiro->espera(mrOk);  // the cashier may not
    roteiro->espera(mrOk);  // "Autorizado!"
    bool abertoComUsuario = false, limpoDepoisDaRecusa = false;
    QString titulo;
    auto conducao = ::teste::quandoModal<TfrmAutorizar>([&](TfrmAutorizar* j) {
        titulo = j->windowTitle();
        abertoComUsuario = j->edUsuario->hasFocus();
        digita(j, QStringLiteral("caixa"), QStringLiteral("caixa1"));
        // After a refusal the dialog stays open, both edits are cleared, and the user edit is
        // focused and enabled, so another user can type at once.
        limpoDepoisDaRecusa = j->isVisible() && j->edUsuario->text().isEmpty() &&
                              j->edSenha->text().isEmpty() && j->edUsuario->hasFocus() &&
                              j->edUsuario->isEnabled();
        digita(j, QStringLiteral("supervisor"), QStringLiteral("abc123"));
    });
    QVERIFY(Autorizar(*banco, TOperacaoAutorizar::opCancelarItemVenda));
    QVERIFY(conducao->executada);
    QVERIFY(!conducao->forcada);
    QCOMPARE(titulo, QStringLiteral("Autorizar cancelamento de ítem da venda"));
    QVERIFY(abertoComUsuario);
    QVERIFY(limpoDepoisDaRecusa);
    QCOMPARE(roteiro->caixas().value(0).texto,
             QStringLiteral("Este usuário não pode autorizar cancelamento de ítem da venda."));
    QCOMPARE(roteiro->caixas().value(1).texto, QStringLiteral("Autorizado!"));
    QVERIFY(roteiro->verificaSemPendencias());
}

// Esc after typing a user makes Autorizar return false without any box.
void TesteTfrmAutorizar::escCancela() {
    LogTeste log;
    auto banco = lojaComUsuarios(Motor::Sqlite, log.pasta());
    RoteiroInstalado roteiro;
    auto conducao = ::teste::quandoModal<TfrmAutorizar>([](TfrmAutorizar* j) {
        QTest::keyClicks(j->focusWidget(), QStringLiteral("supervisor"));
        QTest::keyClick(j->focusWidget(), Qt::Key_Escape);
    });
    QVERIFY(!Autorizar(*banco, TOperacaoAutorizar::opCancelarVenda));
    QVERIFY(conducao->executada);
    QVERIFY(!conducao->forcada);
    QVERIFY(roteiro->caixas().isEmpty());
}

QTEST_MAIN(TesteTfrmAutorizar)
#include "tst_tfrmautorizar.moc"
