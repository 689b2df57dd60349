#pragma once
// Code 128 and QR code symbols of the extract, encoded with zint as rectangles.

#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

namespace emissor {

struct SimboloVetorial {
    QList<QRectF> barras;  // dark modules, in the symbol's own units
    QSizeF tamanho;        // quiet zones excluded: the drawing leaves them
    int modulos = 0;       // width in modules; a QR code is as many high
    QString erro;          // non-empty when the data could not be encoded
};

SimboloVetorial CodificaCode128(const QString& dados);
// Error correction level L, as printing libraries of the extract use.
SimboloVetorial CodificaQRCode(const QString& dados);
// Stretches the symbol over `area`; an area `modulos` whole printer dots wide gives even bars.
void DesenhaSimbolo(QPainter& painter, const SimboloVetorial& simbolo, const QRectF& area);

}  // namespace emissor
