#include "tef/PendentesTEF.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace emissor {
namespace {
QString arquivo(const QString& pasta) { return pasta + QStringLiteral("Pendentes.txt"); }

// One line per transaction: the five references, tab-separated (none holds a tab).
QByteArray linha(const DadosConfirmacaoTEF& d) {
    return d.extRef + '\t' + d.reqNum + '\t' + d.locRef + '\t' + d.virtMerch + '\t' + d.authSyst;
}

void grava(const QString& pasta, const QList<DadosConfirmacaoTEF>& lista) {
    QDir().mkpath(pasta);
    QSaveFile f(arquivo(pasta));
    if (!f.open(QIODevice::WriteOnly)) return;
    for (const auto& d : lista) f.write(linha(d) + '\n');
    f.commit();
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
    grava(pasta, lista);
}

void removePendente(const QString& pasta, const QByteArray& extRef) {
    auto lista = listaPendentes(pasta);
    lista.removeIf([&](const DadosConfirmacaoTEF& d) { return d.extRef == extRef; });
    grava(pasta, lista);
}

}  // namespace emissor
