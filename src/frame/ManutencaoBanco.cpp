/*
 * Keeps tables shared with other software in step with this program. VerificaCampo probes for a
 * column, logging each step and the generated ALTER text, and adds the column when it is absent.
 * ErroCampoInexistente recognises an "unknown column" error by its message text.
 */
#include "frame/ManutencaoBanco.h"

#include "frame/GravaLog.h"

namespace emissor {
namespace {

QString entreAspas(const QString& texto) { return QLatin1Char('"') + texto + QLatin1Char('"'); }

// Only A-Z become a-z: the column name is an identifier, not a regional text.
QString minusculasAscii(const QString& texto) {
    QString saida = texto;
    // Other characters pass unchanged: "Ab_Z9" becomes "ab_z9".
    for (QChar& c : saida)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + ('a' - 'A'));
    return saida;
}

}  // namespace

bool VerificaCampo(BancoDados& banco, const QString& tabela, const QString& coluna,
                   const QString& tipo) {
    GravaLog(QStringLiteral("Verificando se o campo ") + entreAspas(coluna) +
             QStringLiteral(" existe na tabela ") + entreAspas(tabela));
    bool existe = false;
    try {
        existe = banco.colunaExiste(tabela, coluna);
    } catch (const ErroBanco& e) {
        GravaLog(QStringLiteral("ERRO no SQL ") +
                 entreAspas(banco.dialeto().sqlColunaExiste().trimmed()) + QStringLiteral(": ") +
                 e.texto().trimmed());
        // A failed probe never tries the add.
        return false;
    }
    if (existe) return true;
    GravaLog(banco.dialeto().sqlAdicionaColuna(tabela, coluna, tipo));
    try {
        banco.adicionaColuna(tabela, coluna, tipo);
    } catch (const ErroBanco& e) {
        GravaLog(QStringLiteral("ERRO: ") + e.texto().trimmed());
    }
    // False even when the add succeeded, so a caller needing the column must probe again.
    return false;
}

bool ErroCampoInexistente(const QString& erro, const QString& coluna) {
    const QString texto = erro.trimmed().toLower();
    const QString nome = minusculasAscii(coluna.trimmed());
    // An empty name would be "contained" in any text.
    if (nome.isEmpty() || !texto.contains(nome)) return false;
    const auto tem = [&texto](const char* a, const char* b) {
        return texto.contains(QString::fromUtf8(a)) && texto.contains(QString::fromUtf8(b));
    };
    // Each pair must appear anywhere in the lower-cased text. "Invalid column name 'ip'." with
    // column "IP" contains "ip", "column name" and "invalid", so it gives true.
    return tem("nome de coluna", "inválido") || tem("field", "not found") ||
           tem("column name", "invalid");
}

}  // namespace emissor
