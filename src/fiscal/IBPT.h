#pragma once
// The IBPT approximate-tax table: a semicolon-separated file whose first line names the columns
// codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;... Rates are
// percents with '.' as decimal separator.
#include "frame/DecimalExato.h"

#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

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
    // size); a missing or unreadable file gives an empty table. The compact form is kept
    // beside the table (ArquivoCacheIBPT) and reused by later runs while the table keeps its
    // size and time.
    static std::shared_ptr<const TabelaIBPT> carrega(const QString& caminho);
    // One reading of the file as a new run makes it: through the compact form when it fits
    // the file, otherwise the whole table, then saved in compact form.
    static TabelaIBPT leArquivo(const QString& caminho);

    bool vazia() const { return m_vazia; }
    // The rates that were there but could not be read, each with its line (from 1); their
    // lines count as rate 0. carrega logs them.
    const QStringList& avisos() const { return m_avisos; }
    // The first rate above 0 among the lines of the NCM; federal only: -1 when lines were found
    // but all had rate 0. Then Arredonda to 2 decimals. 0 when the NCM is not in the table.
    DecimalExato aliquota(const QString& ncm, Coluna coluna) const;

    // One line of the table, of fixed size so that the compact form is read as it is stored.
    struct Registro {
        char16_t ncm[8];  // the first 8 characters of codigo
        qint64 unidades[3];
        qint32 casas[3];
        qint32 reserva;
    };
    // The table saved in its compact form, keyed by the size and time of the file it came
    // from; an absent, stale or damaged cache answers nothing.
    static std::optional<TabelaIBPT> leCache(const QString& arquivo, qint64 tamanho,
                                             qint64 modificado);
    bool gravaCache(const QString& arquivo, qint64 tamanho, qint64 modificado) const;

private:
    std::vector<Registro> m_registros;  // by NCM, lines of one NCM in file order
    bool m_vazia = true;
    QStringList m_avisos;
};

// Where the compact form of a table is kept: the data root's IBPT/cache/, named after the
// table's path (so a table outside the data root, read only or shared, is never written
// beside); empty, no cache, when the data root is not known.
QString ArquivoCacheIBPT(const QString& tabela);

// The rates in percent of an NCM (its digits). The federal lookup also tells the operator when
// the NCM is not in the table (information box; the emission goes on) and logs a zero rate;
// it answers -1 for a zero rate.
DecimalExato AliquotaIBPTFederal(const TabelaIBPT& tabela, const QString& ncm);
DecimalExato AliquotaIBPTEstadual(const TabelaIBPT& tabela, const QString& ncm);
DecimalExato AliquotaIBPTMunicipal(const TabelaIBPT& tabela, const QString& ncm);

}  // namespace emissor
