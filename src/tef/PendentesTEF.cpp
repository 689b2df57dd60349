#include "tef/PendentesTEF.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <cstdio>

namespace emissor {
namespace {
QString arquivo(const QString& pasta) { return pasta + QStringLiteral("Pendentes.txt"); }

// One line per transaction: the five references, tab-separated (none holds a tab).
QByteArray linha(const DadosConfirmacaoTEF& d) {
    return d.extRef + '\t' + d.reqNum + '\t' + d.locRef + '\t' + d.virtMerch + '\t' + d.authSyst;
}

// A new record is synced to disk before the caller hears of the approval; a removal needs no
// sync (a record that comes back is refused by the network and dropped then).
void grava(const QString& pasta, const QList<DadosConfirmacaoTEF>& lista, bool sincroniza) {
    QDir().mkpath(pasta);
    QByteArray dados;
    for (const auto& d : lista) dados += linha(d) + '\n';
    if (sincroniza) {
        QSaveFile f(arquivo(pasta));
        if (f.open(QIODevice::WriteOnly) && f.write(dados) == dados.size()) f.commit();
        return;
    }
    const QString temporario = arquivo(pasta) + QStringLiteral(".novo");
    QFile f(temporario);
    if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size()) return;
    f.close();
    // POSIX rename replaces the old list in one step.
    std::rename(QFile::encodeName(temporario).constData(),
                QFile::encodeName(arquivo(pasta)).constData());
}
}  // namespace

QList<DadosConfirmacaoTEF> listaPendentes(const QString& pasta) {
    QList<DadosConfirmacaoTEF> lista;
    QFile f(arquivo(pasta));
    if (!f.open(QIODevice::ReadOnly)) return lista;
    for (const QByteArray& l : f.readAll().split('\n')) {
        const QList<QByteArray> c = l.split('\t');
        if (c.size() != 5) continue;
        lista.append({c[1], c[0], c[2], c[3], c[4]});
    }
    return lista;
}

void guardaPendente(const QString& pasta, const DadosConfirmacaoTEF& dados) {
    auto lista = listaPendentes(pasta);
    lista.append(dados);
    grava(pasta, lista, true);
}

void removePendente(const QString& pasta, const QByteArray& extRef) {
    auto lista = listaPendentes(pasta);
    if (lista.removeIf([&](const DadosConfirmacaoTEF& d) { return d.extRef == extRef; }) > 0)
        grava(pasta, lista, false);
}

}  // namespace emissor
