/*
 * Reads the IBPT table into fixed-size records sorted by NCM and answers rate lookups by binary
 * search. carrega goes through one process-wide cache behind a mutex, then leArquivo, which tries
 * the compact form on disk before parsing the text with leLinhas, SeparaCamposIBPT and deLinhas
 * and saving the compact form back. Unreadable rates become 0 and are kept as notices that carrega
 * logs. Lines of one NCM keep their file order, and that order decides which rate aliquota picks.
 */
#include "fiscal/IBPT.h"

#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"
#include "platform/Cp1252.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <algorithm>

namespace emissor {
namespace {

// '.' is the only decimal separator of the table; anything else reads as 0, and a rate that
// is there but unreadable is reported with its line.
DecimalExato leTaxa(const QString& texto, qsizetype linha, QStringList& avisos) {
    // A blank rate is 0 with no notice; only text that will not parse is reported.
    if (texto.trimmed().isEmpty()) return {};
    Resultado<DecimalExato> taxa =
        texto.contains(QLatin1Char(','))
            ? Falha{QStringLiteral("a alíquota \"%1\" usa vírgula").arg(texto.left(40))}
            : DecimalExato::leTexto(texto);
    if (taxa) return taxa.valor();
    avisos.append(QStringLiteral("Tabela do IBPT, linha %1: %2").arg(linha).arg(taxa.erro()));
    return {};
}

// The first reports are enough to find the fault; a broken file must not flood the log.
constexpr qsizetype kAvisosNoLog = 10;

// With 13 notices, the first 10 are logged one by one, then one line says there are 3 more.
void registraAvisos(const QString& caminho, const QStringList& avisos) {
    for (qsizetype i = 0; i < avisos.size() && i < kAvisosNoLog; ++i) GravaLog(avisos.at(i));
    if (avisos.size() > kAvisosNoLog)
        GravaLog(QStringLiteral("Tabela do IBPT %1: mais %2 alíquotas ilegíveis")
                     .arg(caminho)
                     .arg(avisos.size() - kAvisosNoLog));
}

QStringList leLinhas(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList linhas;
    // A trailing '\r' is dropped so that Windows line ends read the same. A final newline leaves
    // one empty line, which deLinhas skips.
    for (QByteArray linha : f.readAll().split('\n')) {
        if (linha.endsWith('\r')) linha.chop(1);
        linhas.append(deCp1252(linha));
    }
    return linhas;
}

// Holds the last table loaded and the path, time and size it was read for.
struct Cache {
    QMutex trava;
    QString caminho;
    QDateTime modificado;
    qint64 tamanho = -1;
    std::shared_ptr<const TabelaIBPT> tabela;
};

TabelaIBPT::Registro registro(const QString& ncm, DecimalExato federal, DecimalExato estadual,
                              DecimalExato municipal) {
    // Value-initialised, so reserva is zero in every record and in the compact form written from
    // them.
    TabelaIBPT::Registro r{};
    // Takes the first 8 UTF-16 units; deLinhas and aliquota both make sure the string has at least
    // 8 characters.
    for (qsizetype i = 0; i < 8; ++i) r.ncm[i] = ncm.at(i).unicode();
    const DecimalExato taxas[3] = {federal, estadual, municipal};
    for (int i = 0; i < 3; ++i) {
        r.unidades[i] = taxas[i].unidades();
        r.casas[i] = taxas[i].casas();
    }
    return r;
}

bool antes(const TabelaIBPT::Registro& a, const TabelaIBPT::Registro& b) {
    return std::lexicographical_compare(std::begin(a.ncm), std::end(a.ncm), std::begin(b.ncm),
                                        std::end(b.ncm));
}

Cache& cache() {
    static Cache c;
    return c;
}

}  // namespace

TabelaIBPT TabelaIBPT::leArquivo(const QString& caminho) {
    const QFileInfo info(caminho);
    const qint64 tamanho = info.size();
    const qint64 modificado = info.lastModified().toMSecsSinceEpoch();
    const QString cache = ArquivoCacheIBPT(caminho);
    // The compact form is keyed by the table's size and its modification time in milliseconds; a
    // change to either makes the table be parsed again.
    if (std::optional<TabelaIBPT> t = TabelaIBPT::leCache(cache, tamanho, modificado)) return *t;
    TabelaIBPT t = TabelaIBPT::deLinhas(leLinhas(caminho));
    // A folder the program cannot write to only costs each run a reading of the table.
    t.gravaCache(cache, tamanho, modificado);
    return t;
}

QStringList SeparaCamposIBPT(QStringView linha) {
    QStringList campos;
    QString atual;
    bool entreAspas = false;
    // Example: a;"b;c";"d""e" gives a, b;c and d"e. A line ending in ';' gives a last empty field,
    // and an unclosed quote takes the rest of the line.
    for (qsizetype i = 0; i < linha.size(); ++i) {
        const QChar c = linha.at(i);
        if (entreAspas) {
            if (c != QLatin1Char('"')) {
                atual.append(c);
            } else if (i + 1 < linha.size() && linha.at(i + 1) == QLatin1Char('"')) {
                atual.append(c);
                ++i;
            } else {
                entreAspas = false;
            }
        } else if (c == QLatin1Char('"')) {
            entreAspas = true;
        } else if (c == QLatin1Char(';')) {
            campos.append(atual);
            atual.clear();
        } else {
            atual.append(c);
        }
    }
    campos.append(atual);
    return campos;
}

TabelaIBPT TabelaIBPT::deLinhas(const QStringList& linhas) {
    TabelaIBPT t;
    // Only an empty list (a missing or unreadable file) marks the table empty; a file with lines
    // but no usable record is not marked empty.
    t.m_vazia = linhas.isEmpty();
    t.m_registros.reserve(linhas.size());
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const QStringList c = SeparaCamposIBPT(linhas.at(i));
        // Skips lines with fewer than 8 fields or a code shorter than 8 characters; the header
        // line, whose first field is "codigo", falls here.
        if (c.size() <= Municipal || c.at(0).size() < 8) continue;
        const qsizetype n = i + 1;
        const DecimalExato federal = leTaxa(c.at(Federal), n, t.m_avisos);
        const DecimalExato estadual = leTaxa(c.at(Estadual), n, t.m_avisos);
        t.m_registros.push_back(
            registro(c.at(0).left(8), federal, estadual, leTaxa(c.at(Municipal), n, t.m_avisos)));
    }
    // The sort is stable, so lines of one NCM keep their file order for aliquota's equal_range.
    std::stable_sort(t.m_registros.begin(), t.m_registros.end(), antes);
    return t;
}

std::shared_ptr<const TabelaIBPT> TabelaIBPT::carrega(const QString& caminho) {
    Cache& c = cache();
    // Held for the whole check and load, so concurrent callers wait and then share one table.
    QMutexLocker trava(&c.trava);
    const QFileInfo info(caminho);
    // A missing file is remembered with an invalid time and size -1, so later calls for the same
    // path return the same empty table without reading.
    const bool existe = !caminho.isEmpty() && info.isFile();
    const QDateTime modificado = existe ? info.lastModified() : QDateTime();
    const qint64 tamanho = existe ? info.size() : -1;
    if (c.tabela && c.caminho == caminho && c.modificado == modificado && c.tamanho == tamanho)
        return c.tabela;
    // A new object replaces the cached one; callers still holding the old shared_ptr keep using
    // it, and its notices are logged once, here.
    c.tabela = std::make_shared<const TabelaIBPT>(existe ? leArquivo(caminho) : TabelaIBPT());
    registraAvisos(caminho, c.tabela->avisos());
    c.caminho = caminho;
    c.modificado = modificado;
    c.tamanho = tamanho;
    return c.tabela;
}

DecimalExato TabelaIBPT::aliquota(const QString& ncm, Coluna coluna) const {
    if (ncm.size() != 8) return {};
    const Registro chave = registro(ncm, {}, {}, {});
    const auto [inicio, fim] =
        std::equal_range(m_registros.cbegin(), m_registros.cend(), chave, antes);
    const int indice = coluna == Federal ? 0 : (coluna == Estadual ? 1 : 2);
    DecimalExato resultado;
    // Example: lines at 0 and then 4.25 give 4.25, because the zero line is passed over. With only
    // zero lines, the federal column gives -1 and the others give 0.
    for (auto l = inicio; l != fim; ++l) {
        const DecimalExato taxa = DecimalExato::de(l->unidades[indice], l->casas[indice]);
        if (taxa.sinal() > 0) return Arredonda(taxa, 2);
        if (coluna == Federal) resultado = DecimalExato::inteiro(-1);
    }
    return resultado;
}

DecimalExato AliquotaIBPTFederal(const TabelaIBPT& tabela, const QString& ncm) {
    const DecimalExato taxa = tabela.aliquota(ncm, TabelaIBPT::Federal);
    // Zero means no line for the NCM (or an NCM not 8 characters long); -1 means lines were found
    // but all had rate 0.
    if (taxa.zero())
        ExibeMensagem(QStringLiteral("O sistema não conseguiu encontrar o total aproximado de "
                                     "tributos na tabela do IBPT (NCM ") +
                      ncm + QStringLiteral(")."));
    else if (taxa.sinal() < 0)
        GravaLog(QStringLiteral("A alíquota do IBPT do NCM ") + ncm +
                 QStringLiteral(" está zerada."));
    return taxa;
}

DecimalExato AliquotaIBPTEstadual(const TabelaIBPT& tabela, const QString& ncm) {
    return tabela.aliquota(ncm, TabelaIBPT::Estadual);
}

DecimalExato AliquotaIBPTMunicipal(const TabelaIBPT& tabela, const QString& ncm) {
    return tabela.aliquota(ncm, TabelaIBPT::Municipal);
}

}  // namespace emissor
