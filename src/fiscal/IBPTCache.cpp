// The compact form of the IBPT table: a header, the unreadable-rate notices and the fixed-size
// records exactly as they are held in memory, so that a run reads it in one go instead of
// parsing the whole table.
#include "fiscal/IBPT.h"

#include "frame/ContextoAplicacao.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstring>

namespace emissor {
namespace {

constexpr char kMarca[8] = {'I', 'B', 'P', 'T', 'c', 'm', 'p', '1'};

struct Cabecalho {
    char marca[8];
    qint64 tamanho;     // of the table it came from
    qint64 modificado;  // ms since the epoch, of the table
    qint64 registros;
    qint64 bytesAvisos;
    qint64 vazia;
    quint64 soma;  // of everything after the header
};

// FNV-1a: a damaged file is refused; speed matters more than strength here.
quint64 somaDe(const char* dados, qsizetype n) {
    quint64 h = 14695981039346656037ull;
    for (qsizetype i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(dados[i]);
        h *= 1099511628211ull;
    }
    return h;
}

bool registroValido(const TabelaIBPT::Registro& r) {
    for (const qint32 casas : r.casas)
        if (casas < 0 || casas > DecimalExato::kMaxCasas) return false;
    return true;
}

}  // namespace

QString ArquivoCacheIBPT(const QString& tabela) {
    const QString raiz = ambiente().pastaDados;
    if (raiz.isEmpty() || tabela.isEmpty()) return {};
    const QByteArray origem = QFileInfo(tabela).absoluteFilePath().toUtf8();
    return raiz + QStringLiteral("IBPT/cache/") +
           QString::fromLatin1(
               QCryptographicHash::hash(origem, QCryptographicHash::Sha1).toHex().left(16)) +
           QStringLiteral(".ibpt");
}

std::optional<TabelaIBPT> TabelaIBPT::leCache(const QString& arquivo, qint64 tamanho,
                                              qint64 modificado) {
    QFile f(arquivo);
    if (arquivo.isEmpty() || !f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray dados = f.readAll();
    Cabecalho c{};
    if (dados.size() < qsizetype(sizeof c)) return std::nullopt;
    std::memcpy(&c, dados.constData(), sizeof c);
    const qint64 corpo = dados.size() - qint64(sizeof c);
    if (std::memcmp(c.marca, kMarca, sizeof kMarca) != 0 || c.tamanho != tamanho ||
        c.modificado != modificado || c.registros < 0 || c.bytesAvisos < 0 ||
        c.bytesAvisos > corpo || (corpo - c.bytesAvisos) != c.registros * qint64(sizeof(Registro)))
        return std::nullopt;
    const char* p = dados.constData() + sizeof c;
    if (somaDe(p, corpo) != c.soma) return std::nullopt;

    TabelaIBPT t;
    t.m_vazia = c.vazia != 0;
    const QString avisos = QString::fromUtf8(p, c.bytesAvisos);
    if (!avisos.isEmpty()) t.m_avisos = avisos.split(QLatin1Char('\n'));
    t.m_registros.resize(static_cast<size_t>(c.registros));
    std::memcpy(t.m_registros.data(), p + c.bytesAvisos, corpo - c.bytesAvisos);
    for (const Registro& r : t.m_registros)
        if (!registroValido(r)) return std::nullopt;
    return t;
}

bool TabelaIBPT::gravaCache(const QString& arquivo, qint64 tamanho, qint64 modificado) const {
    const QByteArray avisos = m_avisos.join(QLatin1Char('\n')).toUtf8();
    QByteArray corpo = avisos;
    corpo.append(reinterpret_cast<const char*>(m_registros.data()),
                 qsizetype(m_registros.size() * sizeof(Registro)));
    Cabecalho c{};
    std::memcpy(c.marca, kMarca, sizeof kMarca);
    c.tamanho = tamanho;
    c.modificado = modificado;
    c.registros = qint64(m_registros.size());
    c.bytesAvisos = avisos.size();
    c.vazia = m_vazia ? 1 : 0;
    c.soma = somaDe(corpo.constData(), corpo.size());
    if (arquivo.isEmpty() || !QDir().mkpath(QFileInfo(arquivo).path())) return false;
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(reinterpret_cast<const char*>(&c), sizeof c);
    f.write(corpo);
    return f.commit();
}

}  // namespace emissor
