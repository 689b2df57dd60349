// The e-mail address check: the system's own rules, then the address's form.
#include "backoffice/EnviaEmail.h"

#include "frame/ExibeMensagem.h"

#include <QRegularExpression>

namespace emissor {

namespace {

// A common misspelling: this webmail has no Brazilian domain.
const QString kDominioErrado = QStringLiteral("@gmail.com.br");

// Rejects an address missing '@' or '.', one containing any forbidden piece such as ".." or a
// space, the gmail.com.br domain in any case, and a leading dot.
bool regrasDoSistema(const QString& e) {
    static const QStringList proibidos = {
        QStringLiteral(","),  QStringLiteral(";"),  QStringLiteral(".."), QStringLiteral(":"),
        QStringLiteral(".@"), QStringLiteral("@."), QStringLiteral(" ")};
    if (!e.contains(QLatin1Char('@')) || !e.contains(QLatin1Char('.'))) return false;
    for (const QString& p : proibidos)
        if (e.contains(p)) return false;
    if (e.toLower().contains(kDominioErrado)) return false;
    if (e.startsWith(QLatin1Char('.'))) return false;
    return e.indexOf(QLatin1Char('.')) != e.size() - 1;
}

}  // namespace

QString VerificaFormatoEmail(const QString& e) {
    if (e.count(QLatin1Char('@')) != 1)
        return QStringLiteral("O endereço deve ter um único \"@\".");
    const QString local = e.section(QLatin1Char('@'), 0, 0);
    const QString dominio = e.section(QLatin1Char('@'), 1);
    static const QRegularExpression parteLocal(
        QStringLiteral("^[A-Za-z0-9!#$%&'*+/=?^_`{|}~.-]{1,64}$"));
    static const QRegularExpression rotulo(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?$"));
    // The local part allows 1 to 64 of these characters with dots anywhere, so ".ana" passes this
    // check on its own.
    if (!parteLocal.match(local).hasMatch())
        return QStringLiteral("Nome de usuário inválido antes do \"@\".");
    const QStringList rotulos = dominio.split(QLatin1Char('.'));
    // A domain needs at least two labels, so "x.com" passes and "localhost" fails. Each label is 1
    // to 63 letters, digits or inner hyphens.
    if (rotulos.size() < 2 || dominio.size() > 253) return QStringLiteral("Domínio inválido.");
    for (const QString& r : rotulos)
        if (r.size() > 63 || !rotulo.match(r).hasMatch())
            return QStringLiteral("Domínio inválido.");
    return {};
}

bool ValidaEnderecoEmail(const QString& endereco, bool reporta) {
    const bool regras = regrasDoSistema(endereco);
    const QString formato = VerificaFormatoEmail(endereco);
    if (regras && formato.isEmpty()) return true;
    if (reporta) {
        QString texto = QStringLiteral("O endereço de e-mail \"%1\" não é válido.").arg(endereco);
        // The reason is added only when the format check gave one. A failure of the system rules
        // alone shows just the first sentence.
        if (!formato.isEmpty()) texto += QStringLiteral("\r\r") + formato;
        ExibeMensagem(texto, QStringLiteral("ERRO"));
    }
    return false;
}

}  // namespace emissor
