#pragma once
// EnviaXMLContador: one month's CF-e XML files zipped and e-mailed to the store's accountant,
// from the "Arquivos XML" option of the main window.
#include "frame/Andamento.h"
#include "frame/BancoDados.h"
#include "platform/Resultado.h"

#include <QDate>
#include <QList>
#include <QSqlRecord>

namespace emissor {

void EnviaXMLContador(BancoDados& banco, Andamento& andamento);

// The month of an "mm/yyyy" answer (its first day), or nothing when it makes no date.
std::optional<QDate> MesDaResposta(const QString& resposta);

struct ZipXML {
    QString caminho;
    int gravados = 0;
    int semXML = 0;
};
// The zip of the rows' XML, each stored under `Chave` (+ "-CANCELADO") + ".xml" with the bytes
// of the stored document.
Resultado<ZipXML> CriaZipXML(const QList<QSqlRecord>& linhas, const QString& caminho);

}  // namespace emissor
