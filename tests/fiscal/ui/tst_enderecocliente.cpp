// The customer-address dialog driven by real clicks and keys: its checks, what it hands back,
// giving up, and the emission's way through InteracaoFiscalQt, whose rule writes the customer's
// record when asked.
#include "fiscal/DadosCFe.h"
#include "fiscal/ui/InteracaoFiscalQt.h"
#include "fiscal/ui/TfrmEnderecoCliente.h"
#include "frame/ui/DirigeModal.h"
#include "support/BancoTeste.h"
#include "support/InteracaoRoteiro.h"
#include "support/LogTeste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

// Builds a recipient with street, number, city and state but no Bairro or CEP. Its LkCli of 1
// matches the tabcli row that init inserts with Controle 1.
TDadosDestinatario incompleto() {
    TDadosDestinatario d;
    d.CNPJ = QStringLiteral("111.222.333-96");
    d.Nome = QStringLiteral("Maria da Silva");
    d.LkCli = 1;
    d.Logradouro = QStringLiteral("Rua das Flores");
    d.Numero = QStringLiteral("100");
    d.Municipio = QStringLiteral("São Paulo");
    d.UF = QStringLiteral("SP");
    return d;
}

// Fills only the two fields that incompleto leaves empty. The CEP is typed with its mask, and
// aceitoAtualizaCadastro expects it back as the digits "01310100".
void preenche(TfrmEnderecoCliente* f) {
    f->EditBairro->setText(QStringLiteral("Bela Vista"));
    f->EditCEP->setText(QStringLiteral("01310-100"));
}

// Returns false if the window does not become active in time; the focus checks in the tests depend
// on an active window.
bool mostra(QWidget* janela) {
    janela->show();
    janela->activateWindow();
    return QTest::qWaitForWindowActive(janela);
}

// Returns customer 1's cep and bairro joined by '|'. It gives "|" while both are still empty, as
// init inserts them, and an empty string when there is no row.
QString cepGravado(BancoDados& b) {
    QSqlQuery q = b.executa(QStringLiteral("select cep, bairro from tabcli where controle=1"));
    return q.next() ? q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() : QString();
}

}  // namespace

// Each slot gets a fresh log folder and SQLite store from init, and cleanup tears them down, so no
// test sees another's records.
class TesteEnderecoCliente : public QObject {
    Q_OBJECT
    std::unique_ptr<LogTeste> m_log;
    // The store is created inside m_log's folder, which is why cleanup resets it before the log.
    std::unique_ptr<BancoDados> m_banco;

private slots:
    void init();
    void cleanup();
    void mostraDados();
    void conferencias_data();
    void conferencias();
    void aceitoAtualizaCadastro_data();
    void aceitoAtualizaCadastro();
    void desistir();
    void enterPassaAoProximo();
    void pelaInteracaoQt();
};

void TesteEnderecoCliente::init() {
    m_log = std::make_unique<LogTeste>();
    QVERIFY(m_log->valido());
    m_banco = novaLoja(Motor::Sqlite, m_log->pasta());
    // Customer 1 is stored with empty bairro and cep, which is what makes its address incomplete
    // for the emission's rule in pelaInteracaoQt.
    m_banco->executa(QStringLiteral(
        "insert into tabcli(Controle, nome, cgc, endereco, endnumero, cidade, estado, bairro, "
        "cep) values(1, 'Maria da Silva', '111.222.333-96', 'Rua das Flores', '100', "
        "'São Paulo', 'SP', '', '')"));
}

void TesteEnderecoCliente::cleanup() {
    // Clears any installed store before m_banco and the folder holding its file are released.
    instalaBanco(nullptr);
    m_banco.reset();
    m_log.reset();
}

void TesteEnderecoCliente::mostraDados() {
    // Each espera queues the answer to one message box; verificaSemPendencias then checks that
    // every queued answer was used.
    RoteiroInstalado roteiro;
    TDadosDestinatario d = incompleto();
    TfrmEnderecoCliente f(d);
    QVERIFY(mostra(&f));
    QCOMPARE(f.windowTitle(), QStringLiteral("Endereço do cliente"));
    QCOMPARE(f.size(), QSize(427, 357));
    QCOMPARE(f.LabelNomeCliente->text(), QStringLiteral("Cliente: Maria da Silva"));
    QCOMPARE(f.EditLogradouro->text(), QStringLiteral("Rua das Flores"));
    QCOMPARE(f.EditCidade->text(), QStringLiteral("São Paulo"));
    QCOMPARE(f.ComboEstado->currentText(), QStringLiteral("SP"));
    QCOMPARE(f.ComboEstado->count(), 27);
    // Updating the customer's record is offered checked by default, so pelaInteracaoQt writes the
    // record without touching the box.
    QVERIFY(f.chkAtualizar->isChecked());
    QCOMPARE(f.btContinuar->text(), QStringLiteral("&Continuar"));
    QCOMPARE(f.btCancelar->text(), QStringLiteral("C&ancelar"));
    QCOMPARE(QApplication::focusWidget(), f.EditLogradouro);
    // reject goes through the same cancel confirmation as desistir, and the queued Yes lets the
    // dialog close.
    roteiro->espera(mrSim);
    f.reject();
    QVERIFY(!f.isVisible());
    QVERIFY(roteiro->verificaSemPendencias());
}

void TesteEnderecoCliente::conferencias_data() {
    QTest::addColumn<QString>("cep");
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("titulo");
    // caixa is the expected box text. An empty titulo means neither the title nor the return of
    // focus to the CEP field is checked for that row.
    QTest::newRow("sem cep") << ""
                             << "SP"
                             << "Informe o CEP"
                             << "ERRO";
    // Seven digits, one short of a full CEP.
    QTest::newRow("cep curto") << "0131010"
                               << "SP"
                               << "CEP inválido!"
                               << "ERRO";
    // An editable combo accepts "S" as text even though no state has that code.
    QTest::newRow("estado S") << "01310100"
                              << "S"
                              << "As seguintes informações estão incorretas:\n\n- Estado inválido"
                              << "";
    // The CEP is of valid length but fails the dialog's check against the chosen state.
    QTest::newRow("cep de outro estado") << "20000000"
                                         << "SP"
                                         << "As seguintes informações estão incorretas:\n\n"
                                            "O CEP informado não pertence ao estado \"SP\"."
                                         << "";
}

// A rejected address keeps the dialog open and the record untouched.
void TesteEnderecoCliente::conferencias() {
    QFETCH(QString, cep);
    QFETCH(QString, uf);
    QFETCH(QString, caixa);
    QFETCH(QString, titulo);
    RoteiroInstalado roteiro;
    TDadosDestinatario d = incompleto();
    TfrmEnderecoCliente f(d);
    QVERIFY(mostra(&f));
    preenche(&f);
    // Overrides the CEP that preenche typed, leaving Bairro filled, so only the CEP or state can
    // cause the rejection.
    f.EditCEP->setText(cep);
    f.ComboEstado->setEditText(uf);
    roteiro->espera(mrOk);
    QTest::mouseClick(f.btContinuar, Qt::LeftButton);
    QCOMPARE(roteiro->caixas().size(), 1);
    QCOMPARE(roteiro->caixas().first().texto, caixa);
    if (!titulo.isEmpty()) {
        QCOMPARE(roteiro->caixas().first().titulo, titulo);
        QCOMPARE(QApplication::focusWidget(), f.EditCEP);
    }
    QVERIFY(f.isVisible());
    QVERIFY(!f.enderecoSalvo());
    // The answer stays empty until the dialog accepts, even though EditBairro already holds "Bela
    // Vista".
    QVERIFY(f.resposta().destinatario.Bairro.isEmpty());
    QVERIFY(!f.resposta().atualizaCadastro);
    QVERIFY(roteiro->verificaSemPendencias());
}

void TesteEnderecoCliente::aceitoAtualizaCadastro_data() {
    QTest::addColumn<bool>("atualizar");
    QTest::newRow("atualiza o cadastro") << true;
    QTest::newRow("so no CF-e") << false;
}

void TesteEnderecoCliente::aceitoAtualizaCadastro() {
    QFETCH(bool, atualizar);
    RoteiroInstalado roteiro;
    TDadosDestinatario d = incompleto();
    TfrmEnderecoCliente f(d);
    QVERIFY(mostra(&f));
    preenche(&f);
    // No box answer is queued, so a valid address must close the dialog without asking anything.
    f.chkAtualizar->setChecked(atualizar);
    QTest::mouseClick(f.btContinuar, Qt::LeftButton);
    QVERIFY(!f.isVisible());
    QCOMPARE(f.result(), int(QDialog::Accepted));
    QVERIFY(f.enderecoSalvo());
    const EnderecoRespondido r = f.resposta();
    QCOMPARE(r.destinatario.Bairro, QStringLiteral("Bela Vista"));
    // The mask is dropped: "01310-100" typed comes back as digits only.
    QCOMPARE(r.destinatario.CEPString, QStringLiteral("01310100"));
    QCOMPARE(r.destinatario.UF, QStringLiteral("SP"));
    QCOMPARE(r.atualizaCadastro, atualizar);
    QVERIFY(d.Bairro.isEmpty());                          // the dialog edits its own copy
    QCOMPARE(cepGravado(*m_banco), QStringLiteral("|"));  // and never writes the record
    QVERIFY(roteiro->verificaSemPendencias());
}

// Cancelling asks first: No keeps the dialog, Yes empties the whole recipient.
void TesteEnderecoCliente::desistir() {
    RoteiroInstalado roteiro;
    TDadosDestinatario d = incompleto();
    TfrmEnderecoCliente f(d);
    QVERIFY(mostra(&f));
    // The first cancel is refused, so the dialog must stay open with the recipient intact.
    roteiro->espera(mrNao);
    QTest::mouseClick(f.btCancelar, Qt::LeftButton);
    QVERIFY(f.isVisible());
    QCOMPARE(f.resposta().destinatario.Nome, QStringLiteral("Maria da Silva"));
    roteiro->espera(mrSim);
    // Escape takes the same path as the Cancelar button and asks again.
    QTest::keyClick(&f, Qt::Key_Escape);
    QVERIFY(!f.isVisible());
    // One box for each cancel attempt.
    QCOMPARE(roteiro->caixas().size(), 2);
    QCOMPARE(roteiro->caixas().last().texto,
             QStringLiteral("Cancelar a inclusão do endereço do cliente no CF-e ?"));
    QCOMPARE(roteiro->caixas().last().botoes, BotoesCaixa::SimNao);
    const EnderecoRespondido r = f.resposta();
    QVERIFY(r.destinatario.CNPJ.isEmpty());
    QVERIFY(r.destinatario.Nome.isEmpty());
    // The customer link is zeroed too, so the caller is left with no customer at all.
    QCOMPARE(r.destinatario.LkCli, 0);
    QVERIFY(!r.atualizaCadastro);
    QVERIFY(roteiro->verificaSemPendencias());
}

void TesteEnderecoCliente::enterPassaAoProximo() {
    RoteiroInstalado roteiro;
    TDadosDestinatario d = incompleto();
    TfrmEnderecoCliente f(d);
    QVERIFY(mostra(&f));
    QTest::keyClick(f.EditLogradouro, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.EditNumero);
    QTest::keyClick(f.EditNumero, Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), f.EditComplemento);
    f.EditCidade->setFocus();
    QTest::keyClick(f.EditCidade, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.ComboEstado);
    QTest::keyClick(f.ComboEstado, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.EditCEP);
    QVERIFY(f.isVisible());
    QVERIFY(roteiro->verificaSemPendencias());
}

// The emission's way in: the order's customer with an incomplete address opens the modal
// dialog; the rule, not the dialog, writes the customer's record.
void TesteEnderecoCliente::pelaInteracaoQt() {
    RoteiroInstalado roteiro;
    // With the Qt interaction installed, PreencheDestinatario opens the real dialog. It is removed
    // right after the call, before any QVERIFY can return early, so it cannot leak into later
    // tests.
    instalaInteracaoFiscal(std::make_shared<InteracaoFiscalQt>());
    m_banco->executa(
        QStringLiteral("insert into tabest3a(Controle, LkCliente, Venda) values(1, 1, 1)"));
    // The lambda runs once the dialog is shown modally; executada reports that it ran.
    auto conducao = ::teste::quandoModal<TfrmEnderecoCliente>([](TfrmEnderecoCliente* f) {
        preenche(f);
        QTest::mouseClick(f->btContinuar, Qt::LeftButton);
    });
    TDadosDestinatario d;
    const bool ok = PreencheDestinatario(*m_banco, 1, d, false);
    instalaInteracaoFiscal(nullptr);
    QVERIFY(ok);
    QVERIFY(conducao->executada);
    QVERIFY(!conducao->forcada);
    QCOMPARE(d.Bairro, QStringLiteral("Bela Vista"));
    // CEP as a number loses the leading zero: "01310100" becomes 1310100.
    QCOMPARE(d.CEP, 1310100);
    // Because the checkbox stayed checked, the rule writes the record, with the CEP in its masked
    // form and the new bairro.
    QCOMPARE(cepGravado(*m_banco), QStringLiteral("01310-100|Bela Vista"));
    QVERIFY(roteiro->verificaSemPendencias());
}

// QTEST_MAIN creates the application object that the dialogs and focus handling need.
QTEST_MAIN(TesteEnderecoCliente)
#include "tst_enderecocliente.moc"
