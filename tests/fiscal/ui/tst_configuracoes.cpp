// The settings screen driven by keys: a change saved and read back from the stores, the
// refusals, the activation code kept out of sight and out of the log, the account and cash-box
// ids stored whole, the SAT makers offered; and the test-environment term. On every
// engine.
#include "config/Configuracoes.h"
#include "fiscal/ConfiguraSAT.h"
#include "fiscal/EdicaoConfiguracoes.h"
#include "fiscal/LerConfiguracoesSAT.h"
#include "fiscal/ui/TfrmConfiguracoes.h"
#include "fiscal/ui/TfrmTermoHomologacao.h"
#include "frame/ui/GrupoOpcoes.h"
#include "support/MotoresTeste.h"
#include "support/config/LojaConfiguracoes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTabWidget>

using namespace emissor;
using namespace emissor::teste;

namespace {

using C = ChaveConfig;
// The activation code the store starts with; codigoAtivacaoOculto checks that it never appears on
// screen or in the log.
const QString kCodigo = QStringLiteral("ABCD1234");
const QString kSucesso = QStringLiteral("Configurações gravadas com sucesso!");

// A configured store: the SAT library exists, the emitter passes, one configuration set.
struct Loja : LojaConfiguracoes {
    // Path of a library file that criaArquivo creates in the store's folder, so the existence
    // check on the SAT library passes when settings are saved.
    QString dll;
    explicit Loja(Motor motor = Motor::Sqlite) : LojaConfiguracoes(motor) {
        dll = pasta(QStringLiteral("sat/")) + QStringLiteral("/libsattanca.so");
        criaArquivo(dll);
        banco->executa(QStringLiteral("insert into TabConfig1(Descricao) values('CFe.0')"));
        // CRT 1 is the starting regime. Selecting the second radio item stores 2, which is read
        // back as RegimeTributario::Normal.
        grava(C::TC2_CFe_CRT, QStringLiteral("1"));
        grava(C::Cfg_SAT_CodAtivacao, kCodigo);
        grava(C::Cfg_SAT_CodVinc, kSignACTeste);
        // Maker 3 is the entry the combo shows as current when the screen opens; fabricantes moves
        // down from this index.
        grava(C::Cfg_SAT_Fabricante, QStringLiteral("3"));
        grava(C::Cfg_SAT_DLL, dll);
        grava(C::Kova_Geral_Cnpj, QStringLiteral("08723218000186"));
        grava(C::Kova_Geral_InscEst, QStringLiteral("149626224113"));
        grava(C::Kova_Geral_RazaoSocial, QStringLiteral("Loja Exemplo Ltda"));
        grava(C::Kova_Geral_Logradouro, QStringLiteral("Rua das Flores"));
        grava(C::Kova_Geral_Numero, QStringLiteral("100"));
        grava(C::Kova_Geral_Bairro, QStringLiteral("Vila Olímpia"));
        grava(C::Kova_Geral_Cidade, QStringLiteral("São Paulo"));
        // Stored with a hyphen, but the screen shows 04567000 and saves it that way, so the mask
        // is dropped when the value passes through the form.
        grava(C::Kova_Geral_CEP, QStringLiteral("04567-000"));
        grava(C::Kova_Geral_Telefone, QStringLiteral("1133334444"));
    }
    // Straight from the table: the settings store keeps its own snapshot.
    QString kovaini(const char* secao, const char* chave) const {
        QSqlQuery q = banco->executa(
            QStringLiteral(
                "select Valor from TABKOVAINI where Upper(Secao)=:s and Upper(Ident)=:i"),
            {{QStringLiteral("s"), QString::fromLatin1(secao).toUpper()},
             {QStringLiteral("i"), QString::fromLatin1(chave).toUpper()}});
        return q.next() ? q.value(0).toString() : QString();
    }
    // Reads the CFe.CRT value straight from TabConfig2, or an empty string when the row is absent.
    QString crt() const {
        QSqlQuery q = banco->executa(
            QStringLiteral("select \"Value\" from TabConfig2 where \"Key\"='CFe.CRT'"));
        return q.next() ? q.value(0).toString() : QString();
    }
};

// Waits until the window is active, so the key clicks and focusWidget checks that follow land on
// it; returns false if activation times out.
bool mostra(QWidget* janela) {
    janela->show();
    janela->activateWindow();
    return QTest::qWaitForWindowActive(janela);
}

// Focus the field, select what it holds and type over it.
void digita(QWidget* campo, const QString& texto) {
    // Ctrl+A selects everything first. For empty text, Delete clears the selection, because typing
    // an empty string would leave the old value in place.
    campo->setFocus();
    QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
    if (texto.isEmpty())
        QTest::keyClick(campo, Qt::Key_Delete);
    else
        QTest::keyClicks(campo, texto);
}

// Alt+S: a button's accelerator clicks it a moment later (animateClick), so wait for the click.
void salva(TfrmConfiguracoes& f) {
    // The spy is created before the key press so the delayed click is not missed. The key goes to
    // whichever widget has focus, because the accelerator works across the whole form.
    QSignalSpy cliques(f.btSalvar, &QPushButton::clicked);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(cliques.count(), 1);
}

// Texts of every box the script recorded, in order, so tests can compare them against an exact
// list.
QStringList textosCaixas(const InteracaoRoteiro& r) {
    QStringList t;
    for (const CaixaMensagem& c : r.caixas()) t << c.texto;
    return t;
}

}  // namespace

// Tests whose data function is adicionaMotores run once per test engine. recusas and
// cstVazioPorRegime add the engine to their own rows, and dllDeOutroFabricante and
// termoHomologacao use no store.
class TesteConfiguracoes : public QObject {
    Q_OBJECT

private slots:
    void mudancaGravadaERelida_data() { adicionaMotores(); }
    void mudancaGravadaERelida();
    void recusas_data();
    void recusas();
    void codigoAtivacaoOculto_data() { adicionaMotores(); }
    void codigoAtivacaoOculto();
    void idsInteiros_data() { adicionaMotores(); }
    void idsInteiros();
    void fabricantes_data() { adicionaMotores(); }
    void fabricantes();
    void dllDeOutroFabricante_data();
    void dllDeOutroFabricante();
    void cstVazioPorRegime_data();
    void cstVazioPorRegime();
    void semMudancaFechaSemGravar_data() { adicionaMotores(); }
    void semMudancaFechaSemGravar();
    void termoHomologacao();
};

// Settings are loaded first, because both the screen and the configured flag read them. The test
// then edits the name and the CRT by keys, saves, and checks the result in each place it lands:
// TABKOVAINI, TabConfig2, the settings file, the in-memory configuration and the regime.
void TesteConfiguracoes::mudancaGravadaERelida() {
    QFETCH(Motor, motor);
    Loja loja(motor);
    LerConfiguracoesEmissao();
    QVERIFY(execucao().emissaoConfigurada);
    TfrmConfiguracoes f(*loja.banco);
    QVERIFY(mostra(&f));
    QCOMPARE(f.windowTitle(), QStringLiteral("Configurações"));
    QCOMPARE(f.edtRazaoSocial->text(), QStringLiteral("Loja Exemplo Ltda"));
    QCOMPARE(f.edtCEP->text(), QStringLiteral("04567000"));
    // Focus starts on the CNPJ field when the screen opens.
    QCOMPARE(QApplication::focusWidget(), f.edtCNPJ);
    // Enter moves to the next field, as on every form.
    QTest::keyClick(f.edtCNPJ, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.edtIE);
    digita(f.edtRazaoSocial, QStringLiteral("Loja Nova Ltda"));
    // rgCRTItem1 is the second option of the group; Space selects it, so CRT becomes 2 on save.
    f.rgCRT->findChild<QWidget*>(QStringLiteral("rgCRTItem1"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(f.alterado());
    // One OK is queued for the success box; the final verificaSemPendencias fails if that box
    // never appeared.
    loja.roteiro->espera(mrOk);
    salva(f);
    QVERIFY(!f.isVisible());
    QCOMPARE(f.result(), int(QDialog::Accepted));
    QCOMPARE(textosCaixas(*loja.roteiro), QStringList{kSucesso});
    QCOMPARE(loja.kovaini("Geral", "RazaoSocial"), QStringLiteral("Loja Nova Ltda"));
    QCOMPARE(loja.kovaini("Geral", "CEP"), QStringLiteral("04567000"));
    // CSTPIS was never typed and starts empty, as semMudancaFechaSemGravar shows. With the regime
    // now Normal, saving stores it as 01, the same rule cstVazioPorRegime checks.
    QCOMPARE(loja.kovaini("VIz.uvu", "CSTPIS"), QStringLiteral("01"));
    QCOMPARE(loja.crt(), QStringLiteral("2"));
    QCOMPARE(loja.noArquivo(C::Cfg_SAT_Fabricante), QStringLiteral("3"));
    QCOMPARE(configuracoes().emitente.razaoSocial, QStringLiteral("Loja Nova Ltda"));
    QCOMPARE(ambiente().regime, RegimeTributario::Normal);
    QVERIFY(execucao().emissaoConfigurada);
    // Reopened, the screen shows what was saved.
    TfrmConfiguracoes outra(*loja.banco);
    QVERIFY(mostra(&outra));
    QCOMPARE(outra.edtRazaoSocial->text(), QStringLiteral("Loja Nova Ltda"));
    QCOMPARE(outra.rgCRT->itemIndex(), 1);
    QCOMPARE(outra.ComboVerDadosEnt->currentText(), QStringLiteral("0.07"));
    QVERIFY(loja.roteiro->verificaSemPendencias());
}

// Each row holds the engine, the field's object name, the value typed, the single box expected and
// the index of the tab holding that field, which the screen must still show after the refusal.
void TesteConfiguracoes::recusas_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<int>("aba");
    for (Motor m : motoresDeTeste()) {
        const char* n = nomeMotor(m);
        QTest::addRow("%s inscrição isenta", n)
            << m << "edtIE"
            << "ISENTO"
            << "As seguintes configurações estão incorretas:\r\r"
               "- Inscrição estadual do emitente inválida"
            << 0;
        // This CNPJ gets its own message instead of the invalid-CNPJ line.
        QTest::addRow("%s CNPJ da software house", n)
            << m << "edtCNPJ" << kCNPJSoftwareHouse
            << "O CNPJ digitado não pode ser utilizado como emissor de CF-e." << 0;
        // Seven characters, one under the minimum of 8.
        QTest::addRow("%s código de 7", n)
            << m << "edtCodAtivacao"
            << "1234567"
            << "O código de ativação deve ter no mínimo 8 e no máximo 32 "
               "caracteres."
            << 1;
        QTest::addRow("%s biblioteca ausente", n)
            << m << "edtSATDLL"
            << "/nao/existe/libsat.so"
            << "O arquivo /nao/existe/libsat.so não foi localizado." << 1;
        QTest::addRow("%s CST do PIS", n)
            << m << "edtCSTPis"
            << "50"
            << "O CST do PIS padrão está com um valor incorreto." << 2;
    }
}

// The tab is switched before typing, and the name is changed as well, so a save that wrongly went
// through would show in TABKOVAINI and in the configuration. After the refusal the window stays
// open on the same tab, both places keep the old name, and the flag stays set.
void TesteConfiguracoes::recusas() {
    QFETCH(Motor, motor);
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(QString, caixa);
    QFETCH(int, aba);
    Loja loja(motor);
    LerConfiguracoesEmissao();
    TfrmConfiguracoes f(*loja.banco);
    QVERIFY(mostra(&f));
    // The field is looked up by object name, so a renamed widget fails here at once.
    auto* edit = f.findChild<QLineEdit*>(campo);
    QVERIFY(edit);
    f.PageControl->setCurrentIndex(aba);
    digita(edit, valor);
    digita(f.edtRazaoSocial, QStringLiteral("Nome Que Nao Fica"));
    loja.roteiro->espera(mrOk);
    salva(f);
    QVERIFY(f.isVisible());
    QCOMPARE(textosCaixas(*loja.roteiro), QStringList{caixa});
    QCOMPARE(f.PageControl->currentIndex(), aba);
    QCOMPARE(loja.kovaini("Geral", "RazaoSocial"), QStringLiteral("Loja Exemplo Ltda"));
    QCOMPARE(configuracoes().emitente.razaoSocial, QStringLiteral("Loja Exemplo Ltda"));
    QVERIFY(execucao().emissaoConfigurada);
    QVERIFY(loja.roteiro->verificaSemPendencias());
}

// Both the stored code and the newly typed one echo as a password. A changed code leads to two
// boxes, so two answers are queued. The first box warns about repeated failures and shows only
// asterisks. The new code reaches the settings file in full, but neither the old nor the new code
// may appear in any box or in the log.
void TesteConfiguracoes::codigoAtivacaoOculto() {
    QFETCH(Motor, motor);
    Loja loja(motor);
    LerConfiguracoesEmissao();
    TfrmConfiguracoes f(*loja.banco);
    QVERIFY(mostra(&f));
    QCOMPARE(f.edtCodAtivacao->echoMode(), QLineEdit::Password);
    QVERIFY(!f.edtCodAtivacao->displayText().contains(kCodigo));
    const QString novo = QStringLiteral("NOVO98765");
    f.PageControl->setCurrentIndex(1);
    digita(f.edtCodAtivacao, novo);
    QVERIFY(!f.edtCodAtivacao->displayText().contains(novo));
    loja.roteiro->espera(mrOk);
    loja.roteiro->espera(mrOk);
    salva(f);
    const QStringList caixas = textosCaixas(*loja.roteiro);
    QCOMPARE(caixas.size(), 2);
    QVERIFY(caixas.at(0).startsWith(QStringLiteral("ATENÇÃO! Falhas repetidas")));
    QVERIFY(caixas.at(0).contains(QStringLiteral("*********")));
    for (const QString& t : caixas) QVERIFY(!t.contains(novo));
    QCOMPARE(loja.noArquivo(C::Cfg_SAT_CodAtivacao), novo);
    QVERIFY(!loja.log.bytes().contains(novo.toLatin1()));
    QVERIFY(!loja.log.bytes().contains(kCodigo.toLatin1()));
    QVERIFY(loja.roteiro->verificaSemPendencias());
}

// Only one of the two tabcx2 rows and one of the two tabcx3 rows reach the combos: the row with
// operacao 'D' and the row with Inativo 1 are not offered. The four-digit ids 1234 and 1500 must
// be saved whole.
void TesteConfiguracoes::idsInteiros() {
    QFETCH(Motor, motor);
    Loja loja(motor);
    loja.banco->executa(QStringLiteral(
        "insert into tabcx2(Controle, operacao, Descricao) values(7, 'D', 'Sangria')"));
    loja.banco->executa(QStringLiteral(
        "insert into tabcx2(Controle, operacao, Descricao) values(1234, 'C', 'Vendas')"));
    loja.banco->executa(QStringLiteral(
        "insert into tabcx3(Controle, Descricao, Inativo) values(1500, 'Caixa 15', 0)"));
    loja.banco->executa(QStringLiteral(
        "insert into tabcx3(Controle, Descricao, Inativo) values(1600, 'Velho', 1)"));
    LerConfiguracoesEmissao();
    TfrmConfiguracoes f(*loja.banco);
    QVERIFY(mostra(&f));
    // Index 4 is the tab with the cash-box options. Its combos stay disabled until
    // chkVendaLancarNoCaixa is ticked.
    f.PageControl->setCurrentIndex(4);
    QVERIFY(!f.ComboCx2->isEnabled());
    f.chkVendaLancarNoCaixa->setFocus();
    QTest::keyClick(f.chkVendaLancarNoCaixa, Qt::Key_Space);
    QVERIFY(f.ComboCx2->isEnabled());
    QCOMPARE(f.ComboCx2->count(), 1);
    QCOMPARE(f.ComboCx2->itemText(0), QStringLiteral("1234 - Vendas"));
    QCOMPARE(f.ComboCx3->count(), 1);
    f.ComboCx2->setFocus();
    QTest::keyClick(f.ComboCx2, Qt::Key_Down);
    f.ComboCx3->setFocus();
    QTest::keyClick(f.ComboCx3, Qt::Key_Down);
    loja.roteiro->espera(mrOk);
    salva(f);
    QCOMPARE(loja.noArquivo(C::Pref_Venda_Cx2), QStringLiteral("1234"));
    QCOMPARE(loja.noArquivo(C::Pref_Venda_Cx3), QStringLiteral("1500"));
    QCOMPARE(loja.noArquivo(C::Pref_Venda_LancarNoCaixa), QStringLiteral("1"));
    TfrmConfiguracoes outra(*loja.banco);
    QVERIFY(mostra(&outra));
    QCOMPARE(outra.ComboCx2->currentText(), QStringLiteral("1234 - Vendas"));
    QCOMPARE(outra.ComboCx3->currentText(), QStringLiteral("1500 - Caixa 15"));
    QVERIFY(loja.roteiro->verificaSemPendencias());
}

// Fourteen entries: an empty first item, then makers whose item data equals their index, so the
// number saved is the entry's position in the list.
void TesteConfiguracoes::fabricantes() {
    QFETCH(Motor, motor);
    Loja loja(motor);
    LerConfiguracoesEmissao();
    TfrmConfiguracoes f(*loja.banco);
    QVERIFY(mostra(&f));
    QCOMPARE(f.ComboSATFabr->count(), 14);
    QCOMPARE(f.ComboSATFabr->itemText(0), QString());
    QCOMPARE(f.ComboSATFabr->itemText(12), QStringLiteral("Jetway"));
    QCOMPARE(f.ComboSATFabr->itemText(kFabricanteSimulador), QStringLiteral("Simulador"));
    for (int i = 1; i < f.ComboSATFabr->count(); ++i)
        QCOMPARE(f.ComboSATFabr->itemData(i).toInt(), i);
    QCOMPARE(f.ComboSATFabr->currentText(), QStringLiteral("Tanca"));
    // Jetway chosen by keys is what is saved.
    f.PageControl->setCurrentIndex(1);
    f.ComboSATFabr->setFocus();
    // Nine Down presses move from index 3 to index 12, the entry checked above, and 12 is what
    // gets saved.
    for (int i = 3; i < 12; ++i) QTest::keyClick(f.ComboSATFabr, Qt::Key_Down);
    loja.roteiro->espera(mrOk);
    salva(f);
    QCOMPARE(loja.noArquivo(C::Cfg_SAT_Fabricante), QStringLiteral("12"));
    QVERIFY(loja.roteiro->verificaSemPendencias());
}

// Only the last row is accepted; every other file name gets the refusal box, whatever its folder
// or letter case.
void TesteConfiguracoes::dllDeOutroFabricante_data() {
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<bool>("aceito");
    QTest::newRow("pagamento") << "C:/VELDAR/PGWebLib.dll" << false;
    QTest::newRow("7z") << "/opt/7Z.dll" << false;
    QTest::newRow("kova") << "/opt/kova.dll" << false;
    QTest::newRow("simulador de pagamento") << "/opt/libtefsim.so" << false;
    QTest::newRow("SAT") << "/opt/tanca/libsattanca.so" << true;
}

// ArquivoDLLAceito is called with no form open; its refusal is a single box, answered by the
// queued OK.
void TesteConfiguracoes::dllDeOutroFabricante() {
    QFETCH(QString, arquivo);
    QFETCH(bool, aceito);
    RoteiroInstalado roteiro;
    if (!aceito) roteiro->espera(mrOk);
    QCOMPARE(ArquivoDLLAceito(arquivo), aceito);
    QCOMPARE(textosCaixas(*roteiro),
             aceito ? QStringList()
                    : QStringList{QStringLiteral("Esta DLL não é do fabricante do SAT.")});
    QVERIFY(roteiro->verificaSemPendencias());
}

// An empty CST PIS is filled according to the regime: 49 under Simples Nacional and 01 under the
// normal regime.
void TesteConfiguracoes::cstVazioPorRegime_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<int>("regime");
    QTest::addColumn<QString>("cst");
    for (Motor m : motoresDeTeste()) {
        const char* n = nomeMotor(m);
        QTest::addRow("%s Simples Nacional", n)
            << m << int(RegimeTributario::SimplesNacional) << "49";
        QTest::addRow("%s Regime Normal", n) << m << int(RegimeTributario::Normal) << "01";
    }
}

// Saves through EdicaoConfiguracoes with no screen: it loads the current values, sets the regime
// and the CSTs, then saves. A one-digit CST COFINS of 6 is stored padded as 06, and the CRT
// follows the regime: 2 for Normal, 1 otherwise.
void TesteConfiguracoes::cstVazioPorRegime() {
    QFETCH(int, regime);
    QFETCH(QString, cst);
    QFETCH(Motor, motor);
    Loja loja(motor);
    LerConfiguracoesEmissao();
    EdicaoConfiguracoes edicao(*loja.banco);
    ValoresConfiguracoes v = edicao.carrega();
    v.regime = RegimeTributario(regime);
    v.cstPIS.clear();
    v.cstCOFINS = QStringLiteral("6");
    loja.roteiro->espera(mrOk);
    QVERIFY(edicao.SalvarConfiguracoes(v).gravado);
    QCOMPARE(loja.kovaini("VIz.uvu", "CSTPIS"), cst);
    QCOMPARE(loja.kovaini("VIz.uvu", "CSTCOFINS"), QStringLiteral("06"));
    QCOMPARE(loja.crt(),
             regime == int(RegimeTributario::Normal) ? QStringLiteral("2") : QStringLiteral("1"));
    QVERIFY(loja.roteiro->verificaSemPendencias());
}

// With nothing changed, Alt+S closes the form without any box and without writing, so CSTPIS stays
// empty. In mudancaGravadaERelida, by contrast, a real save fills it.
void TesteConfiguracoes::semMudancaFechaSemGravar() {
    QFETCH(Motor, motor);
    Loja loja(motor);
    LerConfiguracoesEmissao();
    TfrmConfiguracoes f(*loja.banco);
    QVERIFY(mostra(&f));
    QVERIFY(!f.alterado());
    salva(f);
    QVERIFY(!f.isVisible());
    QVERIFY(loja.roteiro->caixas().isEmpty());
    QVERIFY(loja.kovaini("VIz.uvu", "CSTPIS").isEmpty());
    // Esc is "Sair".
    TfrmConfiguracoes outra(*loja.banco);
    QVERIFY(mostra(&outra));
    QTest::keyClick(&outra, Qt::Key_Escape);
    QVERIFY(!outra.isVisible());
    // Leaving with Esc rejects the dialog, unlike a save, which accepts it.
    QCOMPARE(outra.result(), int(QDialog::Rejected));
    QVERIFY(loja.roteiro->verificaSemPendencias());
}

// Uses no store. Focus starts on the acceptance checkbox, so Return and Space reach it directly.
void TesteConfiguracoes::termoHomologacao() {
    RoteiroInstalado roteiro;
    TfrmTermoHomologacao t;
    QVERIFY(mostra(&t));
    QCOMPARE(t.windowTitle(), QStringLiteral("Termo de utilização"));
    QVERIFY(!t.checkAceito->isChecked());
    QCOMPARE(QApplication::focusWidget(), t.checkAceito);
    // Enter presses "Continuar": refused while the box is not ticked.
    roteiro->espera(mrOk);
    QTest::keyClick(t.checkAceito, Qt::Key_Return);
    QVERIFY(t.isVisible());
    QCOMPARE(textosCaixas(*roteiro),
             QStringList{QStringLiteral(
                 "Marque a caixa ao lado esquerdo do texto para confirmar que está ciente que "
                 "esta Nota Fiscal Eletrônica está sendo emitida em modo HOMOLOGAÇÃO (apenas "
                 "para testes).")});
    QCOMPARE(QApplication::focusWidget(), t.checkAceito);
    // Space ticks the box, so the second Return closes the dialog with Accepted and needs no
    // further box.
    QTest::keyClick(t.checkAceito, Qt::Key_Space);
    QTest::keyClick(t.checkAceito, Qt::Key_Return);
    QVERIFY(!t.isVisible());
    QCOMPARE(t.result(), int(QDialog::Accepted));
    QVERIFY(roteiro->verificaSemPendencias());
}

QTEST_MAIN(TesteConfiguracoes)
#include "tst_configuracoes.moc"
