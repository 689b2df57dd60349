#pragma once
// The IBPT approximate-tax table: a semicolon-separated file whose first line names the columns
// codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;... Rates are
// percents with '.' as decimal separator.
#include "frame/DecimalExato.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <memory>

namespace emissor {

// Splits one line at the semicolons outside double quotes; quotes around a field are removed
// and "" inside them is one quote. A description holding ";" stays one field.
QStringList SeparaCamposIBPT(QStringView linha);

class TabelaIBPT {
public:
    enum Coluna { Federal = 4, Estadual = 6, Municipal = 7 };

    TabelaIBPT() = default;
    static TabelaIBPT deLinhas(const QStringList& linhas);
    // The table of the file, read once per run and again only when the file changes (time or
    // size); a missing or unreadable file gives an empty table.
    static std::shared_ptr<const TabelaIBPT> carrega(const QString& caminho);

    bool vazia() const { return m_vazia; }
    // The rates that were there but could not be read, each with its line (from 1); their
    // lines count as rate 0. carrega logs them.
    const QStringList& avisos() const { return m_avisos; }
    // The first rate above 0 among the lines of the NCM; federal only: -1 when lines were found
    // but all had rate 0. Then Arredonda to 2 decimals. 0 when the NCM is not in the table.
    DecimalExato aliquota(const QString& ncm, Coluna coluna) const;

private:
    struct Linha {
        DecimalExato federal, estadual, municipal;
    };
    QHash<QString, QList<Linha>> m_porNCM;  // the first 8 characters of codigo, lines in file order
    bool m_vazia = true;
    QStringList m_avisos;
};

// The rates in percent of an NCM (its digits). The federal lookup also tells the operator when
// the NCM is not in the table (information box; the emission goes on) and logs a zero rate;
// it answers -1 for a zero rate.
DecimalExato AliquotaIBPTFederal(const TabelaIBPT& tabela, const QString& ncm);
DecimalExato AliquotaIBPTEstadual(const TabelaIBPT& tabela, const QString& ncm);
DecimalExato AliquotaIBPTMunicipal(const TabelaIBPT& tabela, const QString& ncm);

}  // namespace emissor
