/*
 * Searches tabcli for the counter's customer grid and reads a single customer back by controle.
 * Pagina picks one filter (the masked document, a part of the name, or none) and pages the result
 * in name order. leCliente maps each row in kColunas' order.
 */
#include "sale/PesquisaClientes.h"

#include "fiscal/Documentos.h"

namespace emissor {
namespace {

const char* const kColunas =
    "select controle, Nome, Codigo, Endereco, Bairro, Cidade, Estado as UF, CGC from tabcli";

// The indexes follow kColunas, from 0 for controle to 7 for CGC.
ClientePesquisado leCliente(const QSqlQuery& q) {
    ClientePesquisado c;
    c.controle = q.value(0).toLongLong();
    c.nome = q.value(1).toString();
    c.codigo = q.value(2).toString();
    c.endereco = q.value(3).toString();
    c.bairro = q.value(4).toString();
    c.cidade = q.value(5).toString();
    c.uf = q.value(6).toString();
    c.cgc = q.value(7).toString();
    return c;
}

}  // namespace

QString DocumentoDigitado(const QString& texto) {
    QString digitos;
    for (QChar c : texto)
        if (c.isDigit()) digitos.append(c);
    // Example: "123.456.789-09" keeps 11 digits and is masked as a CPF; 12 digits match neither
    // length and give empty text.
    if (digitos.size() == 11) return FormataCPF(digitos);
    if (digitos.size() == 14) return FormataCNPJ(digitos);
    return {};
}

QList<ClientePesquisado> PesquisaClientes::Pagina(const QString& texto, int deslocamento,
                                                  int limite) {
    const Dialeto& d = m_banco.dialeto();
    const QString nome = texto.trimmed();
    const QString documento = DocumentoDigitado(nome);
    QString sql = QString::fromLatin1(kColunas);
    QVariantMap params{{QStringLiteral("pLimite"), limite},
                       {QStringLiteral("pDeslocamento"), deslocamento}};
    // The document wins: any text with exactly 11 or 14 digits is looked up by cgc only, never by
    // name.
    if (!documento.isEmpty()) {
        sql += QStringLiteral(" where cgc=:pDocumento");
        params[QStringLiteral("pDocumento")] = documento;
    } else if (!nome.isEmpty()) {
        sql += QStringLiteral(" where ") +
               d.comparaSemAcento(QStringLiteral("nome"), QStringLiteral(":pNome"), true);
        params[QStringLiteral("pNome")] =
            QStringLiteral("%") + Dialeto::escapaLike(nome) + QStringLiteral("%");
    }
    // controle breaks ties between equal names, so the paging keeps a fixed order from one page to
    // the next.
    sql += QStringLiteral(" order by nome, controle") + d.paginacao();
    QSqlQuery q = m_banco.executa(sql, params);
    QList<ClientePesquisado> lista;
    while (q.next()) lista << leCliente(q);
    return lista;
}

std::optional<ClientePesquisado> PesquisaClientes::PorControle(qint64 controle) {
    QSqlQuery q = m_banco.executa(
        QString::fromLatin1(kColunas) + QStringLiteral(" where controle=:pControle"),
        {{QStringLiteral("pControle"), controle}});
    if (!q.next()) return std::nullopt;
    return leCliente(q);
}

}  // namespace emissor
