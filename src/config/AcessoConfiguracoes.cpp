/*
 * Reads and writes catalogue settings by branching on each row's store. TABKOVAINI goes through
 * kovaini(), TabConfig2 through a keyed SELECT or GravaChaveConfig, and the three INI files
 * through arquivoDoArmazem. Readers fall back to a default passed in or to the catalogue's own.
 * TabConfig2 text is converted here, while the INI and TABKOVAINI objects convert integers and
 * booleans themselves. Writers turn each value into the store's text and return the store's
 * success.
 */
#include "config/AcessoConfiguracoes.h"

#include "frame/ContextoAplicacao.h"
#include "frame/ExibeMensagem.h"
#include "frame/TKOVAINI.h"
#include "frame/TabConfig.h"

#include <QSqlQuery>
#include <optional>

namespace emissor {
namespace {

// Used both to write and to parse dates, so stored text in any other shape reads as the default.
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

QString secao(const DefinicaoConfig& d) { return QString::fromUtf8(d.secao); }
QString nome(const DefinicaoConfig& d) { return QString::fromUtf8(d.chave); }

// The stored text of a TabConfig2 key (first row); nothing when missing or unreadable.
std::optional<QString> leTabConfig2(const DefinicaoConfig& d) {
    // A database error is shown to the user and then treated like a missing key, so the caller
    // gets its default.
    try {
        QSqlQuery q = banco().executa(
            QStringLiteral(
                "SELECT TabConfig2.\"Value\" FROM TabConfig2 WHERE TabConfig2.\"Key\"=:pKey"),
            {{QStringLiteral("pKey"), nome(d)}});
        // Only the first row counts, and an empty Value is treated like no row at all.
        if (q.next() && !q.value(0).toString().isEmpty()) return q.value(0).toString();
    } catch (const ErroBanco& e) {
        ExibeMensagem(QStringLiteral("Erro ao consultar a tabela de configurações: ") + e.texto());
    }
    return std::nullopt;
}

// The raw text of an INI or TabConfig2 key; nothing when missing, empty or no store.
std::optional<QString> textoArmazenado(const DefinicaoConfig& d) {
    // TabConfig2 rows never reach the INI lookup; Kovaini rows get nullptr from arquivoDoArmazem
    // and so answer nothing here.
    if (d.armazem == ArmazemConfig::TabConfig2) return leTabConfig2(d);
    const ArquivoIni* ini = arquivoDoArmazem(d.armazem);
    if (!ini) return std::nullopt;
    const QString t = ini->ReadString(secao(d), nome(d), QString());
    if (t.isEmpty()) return std::nullopt;
    return t;
}

// Blanks around the text are dropped before parsing, so " 12 " gives 12, while "12a" or an empty
// text gives nothing.
std::optional<int> textoParaInteiro(const QString& t) {
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// Routes a value's text to its store; when an INI store's file is not open, the result is false
// and nothing is written.
bool gravaNoArmazem(const DefinicaoConfig& d, const QString& texto) {
    if (d.armazem == ArmazemConfig::TabConfig2) {
        try {
            return GravaChaveConfig(banco(), nome(d), texto);
        } catch (const ErroBanco& e) {
            ExibeErro(
                QStringLiteral("Erro ao gravar a configuração %1: %2").arg(nome(d), e.texto()));
            return false;
        }
    }
    // TABKOVAINI is written through kovaini() because arquivoDoArmazem has no file for it.
    if (d.armazem == ArmazemConfig::Kovaini) return kovaini().WriteString(secao(d), nome(d), texto);
    ArquivoIni* ini = arquivoDoArmazem(d.armazem);
    return ini && ini->WriteString(secao(d), nome(d), texto);
}

}  // namespace

// Only the three INI stores map to a file; a store whose pointer in ambiente() is empty also comes
// back as nullptr.
ArquivoIni* arquivoDoArmazem(ArmazemConfig armazem) {
    switch (armazem) {
        case ArmazemConfig::Veldar:
            return ambiente().iniVeldar.get();
        case ArmazemConfig::Preferencias:
            return ambiente().iniPreferencias.get();
        case ArmazemConfig::Config:
            return ambiente().iniConfig.get();
        case ArmazemConfig::Kovaini:
        case ArmazemConfig::TabConfig2:
            break;
    }
    return nullptr;
}

QString padraoTexto(ChaveConfig chave) {
    const char* p = definicao(chave).padrao;
    return p ? QString::fromUtf8(p) : QString();
}
// A default that does not parse, or a nullptr default read as empty text, becomes 0; for example,
// Kova_PV_EtiBalTamCod's "6" gives 6.
int padraoInteiro(ChaveConfig chave) { return textoParaInteiro(padraoTexto(chave)).value_or(0); }
// Only the exact text "1" is true, so Kova_Email_RequerSSL's default gives true and a nullptr
// default gives false.
bool padraoBooleano(ChaveConfig chave) { return padraoTexto(chave) == QLatin1String("1"); }
double padraoReal(ChaveConfig chave) { return TextoParaFloat(padraoTexto(chave)).value_or(0.0); }

QString leTexto(ChaveConfig chave) { return leTexto(chave, padraoTexto(chave)); }
int leInteiro(ChaveConfig chave) { return leInteiro(chave, padraoInteiro(chave)); }
bool leBooleano(ChaveConfig chave) { return leBooleano(chave, padraoBooleano(chave)); }
double leReal(ChaveConfig chave) { return leReal(chave, padraoReal(chave)); }

QString leTexto(ChaveConfig chave, const QString& padrao) {
    const DefinicaoConfig& d = definicao(chave);
    // TABKOVAINI's reader applies the default itself; the other stores report nothing, and
    // value_or fills it in.
    if (d.armazem == ArmazemConfig::Kovaini) return kovaini().ReadString(secao(d), nome(d), padrao);
    return textoArmazenado(d).value_or(padrao);
}

int leInteiro(ChaveConfig chave, int padrao) {
    const DefinicaoConfig& d = definicao(chave);
    if (d.armazem == ArmazemConfig::Kovaini)
        return kovaini().ReadInteger(secao(d), nome(d), padrao);
    // Open INI files convert with ReadInteger. TabConfig2 and unopened INI stores reach
    // textoParaInteiro, where missing text becomes empty, fails to parse and yields padrao.
    if (const ArquivoIni* ini = arquivoDoArmazem(d.armazem))
        return ini->ReadInteger(secao(d), nome(d), padrao);
    return textoParaInteiro(textoArmazenado(d).value_or(QString())).value_or(padrao);
}

bool leBooleano(ChaveConfig chave, bool padrao) {
    const DefinicaoConfig& d = definicao(chave);
    if (d.armazem == ArmazemConfig::Kovaini) return kovaini().ReadBool(secao(d), nome(d), padrao);
    if (const ArquivoIni* ini = arquivoDoArmazem(d.armazem))
        return ini->ReadBool(secao(d), nome(d), padrao);
    // Same path as leInteiro, with TextoParaBool converting the TabConfig2 text.
    return TextoParaBool(textoArmazenado(d).value_or(QString())).value_or(padrao);
}

double leReal(ChaveConfig chave, double padrao) {
    const DefinicaoConfig& d = definicao(chave);
    if (d.armazem == ArmazemConfig::Kovaini) return kovaini().ReadFloat(secao(d), nome(d), padrao);
    // Reals bypass the INI file objects: INI and TabConfig2 text alike go through TextoParaFloat,
    // so every store except TABKOVAINI shares one conversion.
    return TextoParaFloat(textoArmazenado(d).value_or(QString())).value_or(padrao);
}

QDate leData(ChaveConfig chave, const QDate& padrao) {
    const DefinicaoConfig& d = definicao(chave);
    const QString t = d.armazem == ArmazemConfig::Kovaini
                          ? kovaini().ReadString(secao(d), nome(d), QString())
                          : textoArmazenado(d).value_or(QString());
    // Blanks are trimmed; empty or malformed text gives an invalid QDate and therefore padrao,
    // which is itself an invalid date unless the caller passes one.
    const QDate data = QDate::fromString(t.trimmed(), kFormatoData);
    return data.isValid() ? data : padrao;
}

bool gravaTexto(ChaveConfig chave, const QString& valor) {
    return gravaNoArmazem(definicao(chave), valor);
}

bool gravaInteiro(ChaveConfig chave, int valor) {
    return gravaNoArmazem(definicao(chave), QString::number(valor));
}

bool gravaBooleano(ChaveConfig chave, bool valor) {
    const DefinicaoConfig& d = definicao(chave);
    // TABKOVAINI keeps the platform's boolean text; the INI files and TabConfig2 "1"/"0".
    const bool kova = d.armazem == ArmazemConfig::Kovaini;
    // For example, true is written as "-1" in TABKOVAINI and as "1" elsewhere; false is "0" in
    // every store.
    return gravaNoArmazem(
        d, valor ? (kova ? QStringLiteral("-1") : QStringLiteral("1")) : QStringLiteral("0"));
}

bool gravaReal(ChaveConfig chave, double valor) {
    // Reals go through FloatParaTexto, the same text form that leReal's TextoParaFloat reads back.
    return gravaNoArmazem(definicao(chave), FloatParaTexto(valor));
}

bool gravaData(ChaveConfig chave, const QDate& valor) {
    return gravaNoArmazem(definicao(chave), valor.toString(kFormatoData));
}

}  // namespace emissor
