// TfrmLogin driven by real key events against the demo store.
#include "DirigeModal.h"

#include "frame/ContextoAplicacao.h"
#include "frame/Login.h"
#include "frame/TKOVAINI.h"
#include "frame/ui/InteracaoQt.h"
#include "frame/ui/TfrmLogin.h"
#include "support/InteracaoRoteiro.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace emissor;
using namespace emissor::teste;

// Declared as a metatype so QCOMPARE can take ResultadoLogin values.
Q_DECLARE_METATYPE(emissor::ResultadoLogin)

namespace {

// Waiting until the window is active ensures focus and key events reach it; the caller fails the
// case if that never happens.
bool mostraAtiva(QWidget* janela) {
    janela->show();
    janela->activateWindow();
    return QTest::qWaitForWindowActive(janela);
}

// keyClicks takes only ASCII; an accented letter goes as a key event carrying its text.
void digita(QWidget* janela, const QString& texto) {
    for (const QChar c : texto) {
        // The target is looked up again for each character, so the typing follows the focus
        // wherever the dialog moves it.
        QWidget* alvo = ::teste::alvoTeclado(janela);
        if (c.unicode() < 0x80)
            QTest::keyClick(alvo, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, alvo, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void tecla(QWidget* janela, Qt::Key k) { QTest::keyClick(::teste::alvoTeclado(janela), k); }

}  // namespace

// Members are destroyed in reverse order. m_kova, built from *m_banco, goes before the store, and
// m_log, whose folder holds the store, goes last.
class TesteLoginUi : public QObject {
    Q_OBJECT
    std::unique_ptr<LogTeste> m_log;
    std::unique_ptr<BancoDados> m_banco;
    std::unique_ptr<TKOVAINI> m_kova;
    std::unique_ptr<RoteiroInstalado> m_roteiro;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void aparencia();
    void preferenciaEscolheFoco_data();
    void preferenciaEscolheFoco();
    void digitacaoHabilitaOK_data();
    void digitacaoHabilitaOK();
    void enterAvanca();
    void escCancela();
    void loginComTeclado();
    void falhaVoltaAoUsuario();
    void sextaFalhaFecha();
    void pelaInteracaoQt();
};

void TesteLoginUi::initTestCase() {
    m_log = std::make_unique<LogTeste>();
    QVERIFY(m_log->valido());
    // The SQLite demo store is created in the log's folder. If novaLoja throws, the check fails
    // and the store is never installed.
    QVERIFY_THROWS_NO_EXCEPTION(m_banco = novaLoja(Motor::Sqlite, m_log->pasta(), true, true));
    instalaBanco(m_banco.get());
    m_kova = std::make_unique<TKOVAINI>(*m_banco);
    instalaKovaini(m_kova.get());
}

void TesteLoginUi::cleanupTestCase() {
    // The globals are uninstalled in the reverse of their install order before the context is
    // reset.
    instalaKovaini(nullptr);
    instalaBanco(nullptr);
    reiniciaContexto();
}

void TesteLoginUi::init() {
    // Each case starts from a fresh context with its own preferences file. Deleting the stored
    // name makes every case begin with no remembered user unless it writes one.
    reiniciaContexto();
    ambiente().iniPreferencias =
        std::make_unique<ArquivoIni>(m_log->pasta() + QStringLiteral("/CFe.Preferencias.ini"));
    ambiente().iniPreferencias->DeleteKey(QStringLiteral("Login"), QStringLiteral("Usuario"));
    TentativasLogin::reinicia();
    // A new RoteiroInstalado per case means the expected boxes and the recorded ones never carry
    // over between cases.
    m_roteiro = std::make_unique<RoteiroInstalado>();
}

void TesteLoginUi::cleanup() {
    // Every answer queued with espera must have been used by the end of the case.
    QVERIFY((*m_roteiro)->verificaSemPendencias());
    m_roteiro.reset();
    TentativasLogin::reinicia();
}

void TesteLoginUi::aparencia() {
    TfrmLogin login;
    QCOMPARE(login.windowTitle(), QStringLiteral("Acesso ao sistema"));
    QCOMPARE(login.lblUsuario->text(), QStringLiteral("Usuário: "));
    QCOMPARE(login.lblSenha->text(), QStringLiteral("Senha: "));
    QCOMPARE(login.btnOK->text(), QStringLiteral("&OK"));
    QCOMPARE(login.btnCancelar->text(), QStringLiteral("&Cancelar"));
    QCOMPARE(login.edtSenha->maxLength(), 6);
    QCOMPARE(login.edtSenha->echoMode(), QLineEdit::Password);
    QVERIFY(!login.btnOK->isEnabled());
    // The caption fits in the title bar, beside its buttons.
    QVERIFY(mostraAtiva(&login));
    // The window must be at least 100 px wider than the title's text in the window's own font.
    QVERIFY(login.width() >= login.fontMetrics().horizontalAdvance(login.windowTitle()) + 100);
}

void TesteLoginUi::preferenciaEscolheFoco_data() {
    QTest::addColumn<QString>("preferido");
    QTest::addColumn<QString>("foco");
    QTest::newRow("com nome") << "gerente"
                              << "edtSenha";
    QTest::newRow("sem nome") << ""
                              << "edtUsu";
}

// The last name used on this computer is filled in, and the focus goes where typing starts.
void TesteLoginUi::preferenciaEscolheFoco() {
    QFETCH(QString, preferido);
    if (!preferido.isEmpty())
        ambiente().iniPreferencias->WriteString(QStringLiteral("Login"), QStringLiteral("Usuario"),
                                                preferido);
    TfrmLogin login;
    QVERIFY(mostraAtiva(&login));
    QCOMPARE(login.edtUsu->text(), preferido);
    // QTEST compares the focused widget's object name with the foco column: edtSenha when a name
    // was remembered, edtUsu when none was.
    QTEST(login.focusWidget()->objectName(), "foco");
    QVERIFY(!login.btnOK->isEnabled());
}

void TesteLoginUi::digitacaoHabilitaOK_data() {
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<bool>("habilitado");
    // Six characters enable OK and five do not. A seventh is cut off by maxLength 6, so the
    // comparison below uses senha.left(6). The name "Usuário", like an empty name, never enables
    // OK.
    QTest::newRow("seis caracteres") << "caixa"
                                     << "123456" << true;
    QTest::newRow("cinco caracteres") << "caixa"
                                      << "12345" << false;
    QTest::newRow("sétimo não entra") << "caixa"
                                      << "1234567" << true;
    QTest::newRow("nome Usuário") << "Usuário"
                                  << "123456" << false;
    QTest::newRow("sem nome") << ""
                              << "123456" << false;
}

void TesteLoginUi::digitacaoHabilitaOK() {
    QFETCH(QString, usuario);
    QFETCH(QString, senha);
    TfrmLogin login;
    QVERIFY(mostraAtiva(&login));
    login.edtUsu->setFocus();
    digita(&login, usuario);
    QCOMPARE(login.edtUsu->text(), usuario);
    login.edtSenha->setFocus();
    digita(&login, senha);
    QCOMPARE(login.edtSenha->text(), senha.left(6));
    QTEST(login.btnOK->isEnabled(), "habilitado");
    // One Backspace leaves at most five password characters, so OK must be disabled in every row,
    // including those where it was never enabled.
    tecla(&login, Qt::Key_Backspace);
    QVERIFY(!login.btnOK->isEnabled());
}

// Enter moves on from each edit instead of pressing a button.
void TesteLoginUi::enterAvanca() {
    TfrmLogin login;
    QVERIFY(mostraAtiva(&login));
    digita(&login, QStringLiteral("caixa"));
    tecla(&login, Qt::Key_Return);
    QCOMPARE(login.focusWidget(), login.edtSenha);
    digita(&login, QStringLiteral("1234"));
    // With four characters, Enter leaves the focus on the password field, and so does a second
    // Enter. Only after "56" brings it to six does Enter move the focus to btnOK without pressing
    // it.
    tecla(&login, Qt::Key_Enter);  // too short for OK: never on to "Cancelar"
    QCOMPARE(login.focusWidget(), login.edtSenha);
    tecla(&login, Qt::Key_Enter);
    QCOMPARE(login.focusWidget(), login.edtSenha);
    digita(&login, QStringLiteral("56"));
    tecla(&login, Qt::Key_Enter);
    QCOMPARE(login.focusWidget(), login.btnOK);
    QVERIFY(login.isVisible());
    // Moving with Enter must not have shown any box.
    QVERIFY((*m_roteiro)->caixas().isEmpty());
}

// Esc is "Cancelar": its box, level 0, and the caller is told to end the program.
void TesteLoginUi::escCancela() {
    // The level is set to 2 first, so reading 0 afterwards shows that Cancel lowered it.
    sessao().usuario.nivel = 2;
    (*m_roteiro)->espera(mrOk);
    TfrmLogin login;
    auto conducao = ::teste::quandoModal<TfrmLogin>([](TfrmLogin* j) {
        digita(j, QStringLiteral("cai"));
        tecla(j, Qt::Key_Escape);
    });
    // exec blocks until the handler's Esc closes the dialog; the handler was registered just
    // before.
    QCOMPARE(login.exec(), int(QDialog::Rejected));
    QVERIFY(conducao->executada);
    QVERIFY(!conducao->forcada);
    QCOMPARE(login.resultado(), ResultadoLogin::CanceladoPeloUsuario);
    QCOMPARE((*m_roteiro)->caixas().size(), 1);
    QCOMPARE((*m_roteiro)->caixas().at(0).texto, QStringLiteral("Acesso ao sistema cancelado."));
    QCOMPARE(sessao().usuario.nivel, 0);
}

// Typed, Enter to OK, Enter on OK: the demo cashier gets in and the dialog closes with OK.
void TesteLoginUi::loginComTeclado() {
    (*m_roteiro)->espera(mrOk);
    TfrmLogin login;
    auto conducao = ::teste::quandoModal<TfrmLogin>([](TfrmLogin* j) {
        digita(j, QStringLiteral("caixa"));
        tecla(j, Qt::Key_Return);
        digita(j, QStringLiteral("123456"));
        // The second Return moves from the password to OK, and the third presses OK.
        tecla(j, Qt::Key_Return);
        tecla(j, Qt::Key_Return);
    });
    QCOMPARE(login.exec(), int(QDialog::Accepted));
    QVERIFY(conducao->executada);
    QVERIFY(!conducao->forcada);
    QCOMPARE(login.resultado(), ResultadoLogin::Confirmado);
    // The confirmation box carries "\n\r" between the two lines exactly as written here.
    QCOMPARE((*m_roteiro)->caixas().at(0).texto,
             QStringLiteral("Usuário: caixa\n\rNível de acesso: 1"));
    QCOMPARE(sessao().usuario.nivel, 1);
    // A successful login stores the name, which is what preferenciaEscolheFoco later reads back.
    QCOMPARE(ambiente().iniPreferencias->ReadString(QStringLiteral("Login"),
                                                    QStringLiteral("Usuario"), {}),
             QStringLiteral("caixa"));
}

// A wrong password keeps the dialog open, counts the attempt and puts the focus on the name.
void TesteLoginUi::falhaVoltaAoUsuario() {
    (*m_roteiro)->espera(mrOk);  // "Usuário ou senha incorretos."
    (*m_roteiro)->espera(mrOk);  // "Acesso ao sistema cancelado."
    TfrmLogin login;
    bool abertaAposFalha = false;
    QWidget* focoAposFalha = nullptr;
    // senhaAposFalha starts as "?", so an empty value afterwards proves the password field was
    // cleared rather than never read.
    QString selecionado, senhaAposFalha = QStringLiteral("?");
    auto conducao = ::teste::quandoModal<TfrmLogin>([&](TfrmLogin* j) {
        digita(j, QStringLiteral("caixa"));
        tecla(j, Qt::Key_Return);
        digita(j, QStringLiteral("000000"));
        QTest::mouseClick(j->btnOK, Qt::LeftButton);
        // These values are read right after the click, once the failure box has been answered, and
        // before Esc closes the dialog.
        abertaAposFalha = j->isVisible();
        focoAposFalha = j->focusWidget();
        selecionado = j->edtUsu->selectedText();
        senhaAposFalha = j->edtSenha->text();
        tecla(j, Qt::Key_Escape);
    });
    login.exec();
    QVERIFY(conducao->executada);
    QVERIFY(abertaAposFalha);
    QCOMPARE(focoAposFalha, login.edtUsu);
    QCOMPARE(selecionado, QStringLiteral("caixa"));  // typed over at once
    QCOMPARE(senhaAposFalha, QString());
    QCOMPARE(TentativasLogin::quantidade(), 1);
    QVERIFY(m_log->mensagens().contains(QStringLiteral("Tentativa de login 1")));
}

// After five failures in this process the next one closes the dialog, without the Cancel box
// but saying why the program ends.
void TesteLoginUi::sextaFalhaFecha() {
    // Each direct TentativasLogin::tenta with a wrong password shows one box and answers
    // TentarDeNovo, so five of them use five queued answers.
    for (int i = 0; i < 5; ++i) {
        (*m_roteiro)->espera(mrOk);
        QCOMPARE(TentativasLogin::tenta(QStringLiteral("caixa"), QStringLiteral("000000")),
                 DesfechoTentativa::TentarDeNovo);
    }
    (*m_roteiro)->espera(mrOk);
    (*m_roteiro)->espera(mrOk);
    // The dialog's failure is the sixth. Its "incorrect" box and the closing box take the last two
    // queued answers: seven boxes in all, the last two at indexes 5 and 6.
    TfrmLogin login;
    auto conducao = ::teste::quandoModal<TfrmLogin>([](TfrmLogin* j) {
        digita(j, QStringLiteral("caixa"));
        tecla(j, Qt::Key_Return);
        digita(j, QStringLiteral("000000"));
        // No Esc follows the click: the sixth failure must close the dialog by itself, or exec
        // would not return.
        QTest::mouseClick(j->btnOK, Qt::LeftButton);
    });
    QCOMPARE(login.exec(), int(QDialog::Rejected));
    QVERIFY(!conducao->forcada);
    QCOMPARE(login.resultado(), ResultadoLogin::Recusado);
    QCOMPARE((*m_roteiro)->caixas().size(), 7);
    QCOMPARE((*m_roteiro)->caixas().at(5).texto, QStringLiteral("Usuário ou senha incorretos."));
    QCOMPARE((*m_roteiro)->caixas().last().texto,
             QStringLiteral(
                 "Foram feitas 6 tentativas de acesso sem sucesso. Por segurança, o programa será "
                 "encerrado."));
    QCOMPARE((*m_roteiro)->caixas().last().titulo, QStringLiteral("Acesso negado"));
}

// The program's interaction opens a new dialog and answers how it closed.
void TesteLoginUi::pelaInteracaoQt() {
    (*m_roteiro)->espera(mrOk);
    InteracaoQt qt;
    auto conducao = ::teste::quandoModal<TfrmLogin>([](TfrmLogin* j) {
        // ADMIN with 999999 must reach access level 3 through the dialog that mostraLogin creates
        // and runs.
        digita(j, QStringLiteral("ADMIN"));
        tecla(j, Qt::Key_Return);
        digita(j, QStringLiteral("999999"));
        QTest::mouseClick(j->btnOK, Qt::LeftButton);
    });
    QCOMPARE(qt.mostraLogin(), ResultadoLogin::Confirmado);
    QVERIFY(conducao->executada);
    QCOMPARE(sessao().usuario.nivel, 3);
}

QTEST_MAIN(TesteLoginUi)
#include "tst_login_ui.moc"
