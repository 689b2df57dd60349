/*
 * Turns a typed CPF or CNPJ into a masked document, checks that the document and the name are free
 * in tabcli, and inserts the customer with the next six-digit code. CadastroRapidoCliente drives
 * the prompts. The document comes first and is checked before the name is asked; then Cadastra
 * repeats both checks and picks the code inside one locked transaction. Failures come back as
 * Resultado messages and are shown in error boxes.
 */
#include "sale/CadastroCliente.h"

#include "fiscal/Documentos.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"

namespace emissor {

// Non-digits are dropped first, so "123.456.789-09" counts as 11 digits. Any count other than 11
// or 14 leaves tipo empty and gets the generic message, while the right count with wrong check
// digits names the masked document.
Resultado<NovoCliente> DocumentoNovoCliente(const QString& digitado) {
    QString digitos;
    for (QChar c : digitado)
        if (c.isDigit()) digitos.append(c);
    NovoCliente n;
    bool valido = false;
    if (digitos.size() == 14) {
        n = {QStringLiteral("CNPJ"), FormataCNPJ(digitos), {}};
        valido = ValidaCNPJ(digitos);
    } else if (digitos.size() == 11) {
        n = {QStringLiteral("CPF"), FormataCPF(digitos), {}};
        valido = ValidaCPF(digitos);
    }
    if (n.tipo.isEmpty())
        return Falha{QStringLiteral(
            "Para fazer o cadastro do cliente, é obrigatório informar o CNPJ ou CPF válidos.")};
    if (!valido) return Falha{n.tipo + QStringLiteral(" inválido: ") + n.documento};
    return n;
}

QString ProximoCodigoCliente(const QString& maiorCodigo) {
    bool ok = false;
    const qint64 n = maiorCodigo.toLongLong(&ok);
    // Anything that does not parse as a number, the empty text included, restarts at 1. Width 6
    // pads with zeros, so "41" becomes "000042".
    return QStringLiteral("%1").arg(ok ? n + 1 : 1, 6, 10, QLatin1Char('0'));
}

Resultado<void> CadastroCliente::DocumentoLivre(const NovoCliente& novo) {
    QSqlQuery q = m_banco.executa(QStringLiteral("select controle from tabcli where cgc=:pCgc"),
                                  {{QStringLiteral("pCgc"), novo.documento}});
    if (q.next())
        return Falha{QStringLiteral("O ") + novo.tipo + QLatin1Char(' ') + novo.documento +
                     QStringLiteral(" já está cadastrado.")};
    return {};
}

Resultado<void> CadastroCliente::NomeLivre(const QString& nome) {
    // The match is the dialect's comparaSemAcento expression on nome, not plain equality.
    QSqlQuery q = m_banco.executa(
        QStringLiteral("select controle from tabcli where ") +
            m_banco.dialeto().comparaSemAcento(QStringLiteral("nome"), QStringLiteral(":pNome")),
        {{QStringLiteral("pNome"), nome}});
    if (q.next()) return Falha{QStringLiteral("Já existe um cliente cadastrado com este nome.")};
    return {};
}

// Six characters, digits only: text comparison then orders them as numbers.
QString CadastroCliente::MaiorCodigo() {
    QSqlQuery q = m_banco.executa(
        QStringLiteral("select max(codigo) from tabcli where codigo like '______' and ") +
        m_banco.dialeto().somenteDigitos(QStringLiteral("codigo")));
    // No row or a null max gives an empty text, which ProximoCodigoCliente turns into "000001".
    return q.next() ? q.value(0).toString() : QString();
}

Resultado<qint64> CadastroCliente::Cadastra(const NovoCliente& novo, int lkUsuario) {
    Transacao t(m_banco);
    // The lock statement depends on the dialect; an empty text means the dialect has none, and the
    // step is skipped.
    const QString trava = m_banco.dialeto().sqlTravaTabela(QStringLiteral("tabcli"));
    if (!trava.isEmpty()) m_banco.executa(trava);
    // The document and name checks run again after the lock, since another checkout may have
    // registered the same customer since the prompt.
    if (auto livre = DocumentoLivre(novo); !livre) return Falha{livre.erro()};
    if (auto livre = NomeLivre(novo.nome); !livre) return Falha{livre.erro()};
    const qint64 controle = m_banco.insereComIdentidade(
        QStringLiteral("insert into tabcli(codigo,nome,cgc,data,lkuserinc,tagfisica) "
                       "values(:pCod,:pNome,:pCNPJCPF,") +
            m_banco.dialeto().agoraServidor() + QStringLiteral(",:pUsuario,:pTagFisica)"),
        {{QStringLiteral("pCod"), ProximoCodigoCliente(MaiorCodigo())},
         {QStringLiteral("pNome"), novo.nome},
         {QStringLiteral("pCNPJCPF"), novo.documento},
         {QStringLiteral("pUsuario"), lkUsuario},
         {QStringLiteral("pTagFisica"), novo.tipo == QLatin1String("CPF") ? 1 : 0}});
    // A non-positive identity returns before t.confirma(), so the transaction is left unconfirmed.
    if (controle <= 0) return Falha{QStringLiteral("ERRO! O cliente não foi cadastrado.")};
    t.confirma();
    return controle;
}

QString CadastroCliente::CodigoDe(qint64 controle) {
    QSqlQuery q = m_banco.executa(QStringLiteral("select codigo from tabcli where controle=:c"),
                                  {{QStringLiteral("c"), controle}});
    return q.next() ? q.value(0).toString() : QString();
}

std::optional<qint64> CadastroRapidoCliente(BancoDados& banco, int lkUsuario) {
    const auto digitado = interacao().pedeTexto(
        {QStringLiteral("Cadastrar novo cliente"), QStringLiteral("CNPJ ou CPF"), {}});
    // A cancelled prompt ends quietly. An invalid document carries its own failure message into
    // the same error box used for a document already taken.
    if (!digitado) return std::nullopt;
    auto novo = DocumentoNovoCliente(*digitado);
    CadastroCliente cadastro(banco);
    Resultado<void> livre =
        novo ? cadastro.DocumentoLivre(*novo) : Resultado<void>(Falha{novo.erro()});
    if (!livre) {
        ExibeMensagem(livre.erro(), QString(), EstiloWin::MB_ICONERROR);
        return std::nullopt;
    }
    NovoCliente n = novo.valor();
    const QString quem = n.tipo == QLatin1String("CNPJ") ? QStringLiteral("da empresa")
                                                         : QStringLiteral("do cliente");
    const auto nome = interacao().pedeTexto(
        {QStringLiteral("Cadastrar cliente com ") + n.tipo + QLatin1Char(' ') + n.documento,
         QStringLiteral("Nome ") + quem,
         {}});
    // A cancelled or blank name ends without registering; the name is stored trimmed.
    if (!nome || nome->trimmed().isEmpty()) return std::nullopt;
    n.nome = nome->trimmed();
    const Resultado<qint64> feito = cadastro.Cadastra(n, lkUsuario);
    if (!feito) {
        ExibeMensagem(feito.erro(), QString(), EstiloWin::MB_ICONERROR);
        return std::nullopt;
    }
    GravaLog(QStringLiteral("Cliente cadastrado na venda: ") + QString::number(feito.valor()));
    ExibeMensagem(QStringLiteral("O cliente foi cadastrado."), QString(),
                  EstiloWin::MB_ICONINFORMATION);
    return feito.valor();
}

}  // namespace emissor
