#pragma once
// Section/ident/value settings of the whole store, in table TABKOVAINI. Section and ident
// match without regard to case; a value keeps at most 60 characters.
#include "frame/BancoDados.h"

#include <QHash>
#include <optional>

namespace emissor {

enum class TMetodoLeitura { mlTabelaAberta, mlConsulta };

class TKOVAINI {
public:
    static constexpr int kMaxValor = 60;

    explicit TKOVAINI(BancoDados& banco);

    TMetodoLeitura MetodoLeitura() const { return mLeitura; }
    void setMetodoLeitura(TMetodoLeitura m) { mLeitura = m; }

    QString ReadString(const QString& Secao, const QString& Ident, const QString& padrao);
    int ReadInteger(const QString& Secao, const QString& Ident, int padrao);
    double ReadFloat(const QString& Secao, const QString& Ident, double padrao);
    bool ReadBool(const QString& Secao, const QString& Ident, bool padrao);

    bool WriteString(const QString& Secao, const QString& Ident, const QString& valor);
    bool WriteInteger(const QString& Secao, const QString& Ident, int valor);
    bool WriteFloat(const QString& Secao, const QString& Ident, double valor);
    bool WriteBool(const QString& Secao, const QString& Ident, bool valor);

    void Apagar(const QString& Secao, const QString& Ident, bool GravarLOG);
    // Drops the snapshot of the table read method.
    void Encerrar();

private:
    // The stored text, or nothing when there is no row (or the read failed).
    std::optional<QString> le(const QString& Secao, const QString& Ident);
    std::optional<QString> leTabelaAberta(const QString& Secao, const QString& Ident);
    std::optional<QString> leConsulta(const QString& Secao, const QString& Ident);
    void mostraIntegridade(const QString& Secao, const QString& Ident);

    BancoDados& m_banco;
    TMetodoLeitura mLeitura = TMetodoLeitura::mlTabelaAberta;
    bool m_aberta = false;
    QHash<QString, QString> m_instantaneo;  // first row of each upper-cased section/ident
};

// The one shared instance, created at start-up.
TKOVAINI& kovaini();
void instalaKovaini(TKOVAINI* k);

// Text conversions of the stored values (regional: comma decimals, "-1"/"0" booleans).
std::optional<bool> TextoParaBool(const QString& t);
std::optional<double> TextoParaFloat(const QString& t);
QString FloatParaTexto(double v);

}  // namespace emissor
