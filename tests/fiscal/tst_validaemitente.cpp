/*
 * Checks emitter validation from its pieces up: document check digits and masks, CEP-to-state
 * ranges, the error lines for one bad field at a time, and the top-level check that sets the
 * configured flag and shows a box. Each error test starts from the valid emitter of emitenteValido
 * and changes a single field through comCampo. So an expected empty list proves the base itself
 * passes, and a non-empty list names only the changed field. The context and settings are reset
 * before every test function, because mensagens writes the global emitter and the execution flag.
 */
#include "config/Configuracoes.h"
#include "fiscal/Documentos.h"
#include "fiscal/ValidaEmitente.h"
#include "frame/ContextoAplicacao.h"
#include "support/InteracaoRoteiro.h"
#include "support/LogTeste.h"

#include <QTest>

using namespace emissor;
using namespace emissor::teste;

// Registers SituacaoCEP with the meta-type system so it can be a QTest data column and be compared
// by QTEST in verificaCEP.
Q_DECLARE_METATYPE(emissor::SituacaoCEP)

namespace {

// A complete emitter of the SEFAZ-SP development kit, CEP 04567-000.
TEmitente emitenteValido() {
    TEmitente e;
    e.cnpj = QStringLiteral("08723218000186");
    e.inscEst = QStringLiteral("149626224113");
    e.razaoSocial = QStringLiteral("Loja Exemplo Ltda");
    e.logradouro = QStringLiteral("Rua das Flores");
    e.numero = QStringLiteral("100");
    e.bairro = QStringLiteral("Vila Olímpia");
    e.cidade = QStringLiteral("São Paulo");
    // The CEP is held as a number, so 04567-000 loses its leading zero and becomes 4567000, which
    // lies between 1000001 and 19999999, the SP bounds the verificaCEP rows accept.
    e.cep = 4567000;
    e.telefone = QStringLiteral("1133334444");
    return e;
}

// The emitter with one field changed ("cep" takes digits).
TEmitente comCampo(const QString& campo, const QString& valor) {
    TEmitente e = emitenteValido();
    // An empty campo returns the valid emitter untouched, which the "completo" row relies on; any
    // other unknown name stops the run with qFatal, so a misspelled field in a data row cannot
    // pass as a no-change case.
    if (campo == QLatin1String("cnpj"))
        e.cnpj = valor;
    else if (campo == QLatin1String("inscEst"))
        e.inscEst = valor;
    else if (campo == QLatin1String("razaoSocial"))
        e.razaoSocial = valor;
    else if (campo == QLatin1String("logradouro"))
        e.logradouro = valor;
    else if (campo == QLatin1String("numero"))
        e.numero = valor;
    else if (campo == QLatin1String("bairro"))
        e.bairro = valor;
    else if (campo == QLatin1String("cidade"))
        e.cidade = valor;
    else if (campo == QLatin1String("cep"))
        e.cep = valor.toLongLong();
    else if (campo == QLatin1String("telefone"))
        e.telefone = valor;
    else if (!campo.isEmpty())
        qFatal("campo desconhecido");
    return e;
}

// Expected error lines are compared verbatim, so any change of wording or accent fails these
// tests; the leading "- " is part of each line, as the joined box text in mensagens shows.
const QString kCNPJ = QStringLiteral("- CNPJ do emitente inválido");
const QString kIE = QStringLiteral("- Inscrição estadual do emitente inválida");
const QString kRazao = QStringLiteral("- Razão social do emitente inválida");
const QString kLogradouro = QStringLiteral("- Logradouro do endereço do emitente inválido");
const QString kNumero = QStringLiteral("- Número do endereço do emitente inválido");
const QString kBairro = QStringLiteral("- Bairro do emitente inválido");
const QString kCidade = QStringLiteral("- Município do emitente não informado");
const QString kCEPInvalido = QStringLiteral("- O CEP informado não é válido.");
// Chosen when the CEP falls outside the SP ranges, as with 20040020; kCEPInvalido is for a CEP
// outside every range, such as zero.
const QString kCEPOutroEstado = QStringLiteral("- O CEP informado não pertence ao estado \"SP\".");
const QString kTelefone = QStringLiteral("- Telefone do emitente inválido");

}  // namespace

class TesteValidaEmitente : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function, so each one starts from a fresh context and fresh settings;
    // mensagens changes both.
    void init() {
        reiniciaContexto();
        reiniciaConfiguracoes();
    }
    void documentos_data();
    void documentos();
    void verificaCEP_data();
    void verificaCEP();
    void erros_data();
    void erros();
    void mensagens_data();
    void mensagens();
};

// Masked input is accepted, and wrong check digits, a single repeated digit and all zeros are
// refused. Formatting still masks a document that fails validation, so "08723218000187" becomes
// "08.723.218/0001-87". Input with a letter, short input and empty input come back unchanged.
void TesteValidaEmitente::documentos_data() {
    QTest::addColumn<QString>("documento");
    QTest::addColumn<bool>("cnpjValido");
    QTest::addColumn<bool>("cpfValido");
    QTest::addColumn<QString>("formatado");
    QTest::newRow("cnpj") << "08723218000186" << true << false << "08.723.218/0001-86";
    QTest::newRow("cnpj com mascara")
        << "08.723.218/0001-86" << true << false << "08.723.218/0001-86";
    QTest::newRow("cnpj digito errado")
        << "08723218000187" << false << false << "08.723.218/0001-87";
    QTest::newRow("cnpj de digitos repetidos")
        << "11111111111111" << false << false << "11.111.111/1111-11";
    QTest::newRow("cnpj zeros") << "00000000000000" << false << false << "00.000.000/0000-00";
    QTest::newRow("cnpj com letra") << "0872321800018A" << false << false << "0872321800018A";
    // The eleven-digit rows all expect cnpjValido false, and the fourteen-digit rows all expect
    // cpfValido false, so neither check accepts the other's length.
    QTest::newRow("cpf") << "11122233396" << false << true << "111.222.333-96";
    QTest::newRow("cpf com mascara") << "111.222.333-96" << false << true << "111.222.333-96";
    QTest::newRow("cpf digito errado") << "11122233397" << false << false << "111.222.333-97";
    // Zeros still get the CPF mask although validation refuses them, which shows that formatting
    // does not depend on validity.
    QTest::newRow("cpf zeros") << "00000000000" << false << false << "000.000.000-00";
    QTest::newRow("curto") << "1234" << false << false << "1234";
    QTest::newRow("vazio") << "" << false << false << "";
}

// Formatting keys on the digit count alone; validity needs the check digits too.
void TesteValidaEmitente::documentos() {
    QFETCH(QString, documento);
    QFETCH(QString, formatado);
    QTEST(ValidaCNPJ(documento), "cnpjValido");
    QTEST(ValidaCPF(documento), "cpfValido");
    // The unmasked length picks the formatter. Exactly 14 digits use the CNPJ mask; anything else,
    // including short or empty input, goes through FormataCPF.
    const QString digitos = SemMascaraDocumento(documento);
    QCOMPARE(digitos.size() == 14 ? FormataCNPJ(documento) : FormataCPF(documento), formatado);
    // A valid document is its base completed by the same check digits.
    if (ValidaCNPJ(documento)) QCOMPARE(CompletaCNPJ(digitos.left(12)), digitos);
    // CompletaCPF rebuilds the document from its first nine digits, so for 111.222.333-96 the base
    // 111222333 must give back 11122233396.
    if (ValidaCPF(documento)) QCOMPARE(CompletaCPF(digitos.left(9)), digitos);
    // Fewer than nine digits cannot form a CPF base, so an empty string is expected; this covers
    // the "curto" and "vazio" rows.
    if (digitos.size() < 9) QCOMPARE(CompletaCPF(digitos), QString());
}

// Probes the range edges. For SP, 1000000 (01000-000) is invalid, while 1000001 and 19999999 are
// valid. 20000000 is OutroEstado for SP but valid for RJ. Zero, a nine-digit code and a negative
// code are Invalido. States with split ranges are covered too: 69400000 is AM and 69300000 is not,
// and 72800000 belongs to GO although it sits between DF ranges.
void TesteValidaEmitente::verificaCEP_data() {
    QTest::addColumn<qint64>("cep");
    QTest::addColumn<QString>("uf");
    QTest::addColumn<SituacaoCEP>("situacao");
    QTest::newRow("045 em SP") << qint64(4567000) << "SP" << SituacaoCEP::Valido;
    QTest::newRow("01000-000 limite inferior") << qint64(1000000) << "SP" << SituacaoCEP::Invalido;
    QTest::newRow("01000-001") << qint64(1000001) << "SP" << SituacaoCEP::Valido;
    QTest::newRow("19999-999 limite de SP") << qint64(19999999) << "SP" << SituacaoCEP::Valido;
    QTest::newRow("20000-000 no RJ") << qint64(20000000) << "SP" << SituacaoCEP::OutroEstado;
    QTest::newRow("20000-000 para RJ") << qint64(20000000) << "RJ" << SituacaoCEP::Valido;
    QTest::newRow("zero") << qint64(0) << "SP" << SituacaoCEP::Invalido;
    QTest::newRow("nove digitos") << qint64(123456789) << "SP" << SituacaoCEP::Invalido;
    QTest::newRow("negativo") << qint64(-4567000) << "SP" << SituacaoCEP::Invalido;
    QTest::newRow("AM segunda faixa") << qint64(69400000) << "AM" << SituacaoCEP::Valido;
    QTest::newRow("693 e RR, nao AM") << qint64(69300000) << "AM" << SituacaoCEP::OutroEstado;
    QTest::newRow("GO entre faixas do DF") << qint64(72800000) << "GO" << SituacaoCEP::Valido;
    // The state code is matched without regard to case. A CEP that is in range but matches no
    // known state yields OutroEstado rather than Invalido.
    QTest::newRow("uf minuscula") << qint64(4567000) << "sp" << SituacaoCEP::Valido;
    QTest::newRow("uf desconhecida") << qint64(4567000) << "XX" << SituacaoCEP::OutroEstado;
}

void TesteValidaEmitente::verificaCEP() {
    QFETCH(qint64, cep);
    QFETCH(QString, uf);
    QTEST(VerificaCEP(cep, uf), "situacao");
}

void TesteValidaEmitente::erros_data() {
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QStringList>("linhas");
    QTest::newRow("completo") << ""
                              << "" << QStringList{};
    QTest::newRow("cnpj invalido") << "cnpj"
                                   << "08723218000187" << QStringList{kCNPJ};
    QTest::newRow("cnpj com mascara") << "cnpj"
                                      << "08.723.218/0001-86" << QStringList{};
    QTest::newRow("cnpj vazio") << "cnpj"
                                << "" << QStringList{kCNPJ};
    QTest::newRow("ie ISENTO") << "inscEst"
                               << "ISENTO" << QStringList{kIE};
    QTest::newRow("ie 5 digitos") << "inscEst"
                                  << "12345" << QStringList{kIE};
    QTest::newRow("ie 6 digitos") << "inscEst"
                                  << "123456" << QStringList{};
    QTest::newRow("ie 14 digitos") << "inscEst"
                                   << "12345678901234" << QStringList{};
    QTest::newRow("ie 15 digitos") << "inscEst"
                                   << "123456789012345" << QStringList{kIE};
    QTest::newRow("ie com mascara") << "inscEst"
                                    << "149.626.224.113" << QStringList{};
    // Blank is judged after trimming: three spaces count as no razao social.
    QTest::newRow("razao em branco") << "razaoSocial"
                                     << "   " << QStringList{kRazao};
    QTest::newRow("logradouro vazio") << "logradouro"
                                      << "" << QStringList{kLogradouro};
    QTest::newRow("numero vazio") << "numero"
                                  << "" << QStringList{kNumero};
    QTest::newRow("bairro vazio") << "bairro"
                                  << "" << QStringList{kBairro};
    QTest::newRow("cidade vazia") << "cidade"
                                  << "" << QStringList{kCidade};
    // These rows reuse the SP edges from verificaCEP. 20040020 is in range but not in SP, so it
    // gives the other-state line instead of the invalid one.
    QTest::newRow("cep 01000-000") << "cep"
                                   << "1000000" << QStringList{kCEPInvalido};
    QTest::newRow("cep 01000-001") << "cep"
                                   << "1000001" << QStringList{};
    QTest::newRow("cep 19999-999") << "cep"
                                   << "19999999" << QStringList{};
    QTest::newRow("cep 200 fora de SP") << "cep"
                                        << "20040020" << QStringList{kCEPOutroEstado};
    QTest::newRow("cep zero") << "cep"
                              << "0" << QStringList{kCEPInvalido};
    QTest::newRow("telefone 5") << "telefone"
                                << "12345" << QStringList{kTelefone};
    QTest::newRow("telefone 6") << "telefone"
                                << "123456" << QStringList{};
    QTest::newRow("telefone 14") << "telefone"
                                 << "(11)3333-44445" << QStringList{};
    QTest::newRow("telefone 15") << "telefone"
                                 << "(11) 3333-44445" << QStringList{kTelefone};
}

void TesteValidaEmitente::erros() {
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    // QTEST compares the whole list, so both the set of lines and their order count.
    QTEST(ErrosEmitente(comCampo(campo, valor)), "linhas");
}

// Covers all four pairs: a complete or an empty emitter, with messages shown or not.
void TesteValidaEmitente::mensagens_data() {
    QTest::addColumn<bool>("completo");
    QTest::addColumn<bool>("exibir");
    QTest::newRow("completo com mensagens") << true << true;
    QTest::newRow("completo sem mensagens") << true << false;
    QTest::newRow("vazio com mensagens") << false << true;
    QTest::newRow("vazio sem mensagens") << false << false;
}

// The flag follows the data; one box lists every failing line, in order, only when asked.
void TesteValidaEmitente::mensagens() {
    QFETCH(bool, completo);
    QFETCH(bool, exibir);
    LogTeste log;
    // The roteiro stands in for the user: espera queues the answer for a box, and caixas records
    // every box shown.
    RoteiroInstalado roteiro;
    configuracoes().emitente = completo ? emitenteValido() : TEmitente();
    // The flag starts opposite to the expected result, so the check after the call proves that
    // ValidaEmitente sets it in both directions rather than leaving it as it was.
    execucao().emissaoConfigurada = !completo;
    // A box appears only when messages are asked for and something fails; its answer has to be
    // queued before the call.
    const bool mostra = exibir && !completo;
    if (mostra) roteiro->espera(mrOk);

    QCOMPARE(ValidaEmitente(exibir), completo);
    QCOMPARE(execucao().emissaoConfigurada, completo);
    QCOMPARE(roteiro->caixas().size(), mostra ? 1 : 0);
    if (mostra) {
        // An empty TEmitente fails on every field, giving nine lines in field order, and its CEP
        // gives the invalid-CEP line rather than the other-state one. The box text is a header, a
        // blank line and then the lines, all separated by carriage returns.
        const QStringList todas{kCNPJ,   kIE,     kRazao,       kLogradouro, kNumero,
                                kBairro, kCidade, kCEPInvalido, kTelefone};
        QCOMPARE(roteiro->caixas().first().texto,
                 QStringLiteral("As seguintes configurações estão incorretas:\r\r") +
                     todas.join(QLatin1Char('\r')));
    }
    // Fails if a queued answer was never used, so a box that was expected but not shown is caught.
    QVERIFY(roteiro->verificaSemPendencias());
}

QTEST_GUILESS_MAIN(TesteValidaEmitente)
#include "tst_validaemitente.moc"
