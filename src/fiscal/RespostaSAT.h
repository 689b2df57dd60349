#pragma once
// The SAT's answers: "numeroSessao|EEEEE|..." read defensively. A short, empty or garbled answer
// is a refusal with a clear message, never a crash.
#include "platform/Resultado.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace emissor {

struct RespostaSAT {
    bool valida = false;  // the answer could be read and belongs to our session
    int numeroSessao = 0;
    int codigoDeRetorno = 0;  // EEEEE
    QString mensagemRetorno;  // the device's message (or the reason the answer was refused)
    QStringList campos;       // every field, as received
    QString campo(int i) const { return campos.value(i); }
};

// The CF-e that a sale or cancellation answer carries.
struct CFeRetornado {
    QByteArray xml;  // exactly the bytes the SAT signed
    QString chave;   // 44 digits, without "CFe"
    int nCFe = 0;
    QString timeStamp;  // AAAAMMDDHHMMSS
    QString assinaturaQRCODE;
};

RespostaSAT AnalisaRespostaSAT(const QString& texto, int sessaoEsperada);

// Sale/cancellation answer with code `sucesso` (6000 or 7000): decodes field 7 (Base64) and
// reads the key and number from the XML. Fails when anything is missing or bad.
Resultado<CFeRetornado> ExtraiCFe(const RespostaSAT& r);

struct IdentificacaoCFe {
    QString chave;  // 44 digits, without "CFe"
    int nCFe = 0;
};

// The access key (44 digits) and nCFe of a signed CF-e XML.
Resultado<IdentificacaoCFe> LeIdentificacaoCFe(const QByteArray& xml);

}  // namespace emissor
