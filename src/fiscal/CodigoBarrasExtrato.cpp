/*
 * Turns text into a Code 128 or QR symbol through zint, keeping only the dark rectangles of its
 * vector output, and draws them scaled into any rectangle. Both encoders share codifica, which
 * reports zint's error text in erro and leaves the size empty on failure.
 */
#include "fiscal/CodigoBarrasExtrato.h"

#include <QPainter>

#include <zint.h>

#include <memory>

namespace emissor {

namespace {

SimboloVetorial codifica(int simbologia, const QString& dados, int opcao1) {
    SimboloVetorial s;
    // The deleter frees the zint symbol on every return path.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> z(ZBarcode_Create(), ZBarcode_Delete);
    if (!z) {
        s.erro = QStringLiteral("Sem memória para o código de barras.");
        return s;
    }
    z->symbology = simbologia;
    z->show_hrt = 0;
    z->option_1 = opcao1;
    z->output_options |= BARCODE_NO_QUIET_ZONES;
    const QByteArray bytes = dados.toUtf8();
    const int r = ZBarcode_Encode(
        z.get(), reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()));
    // zint return codes below ZINT_ERROR are warnings and still give a symbol.
    if (r >= ZINT_ERROR || ZBarcode_Buffer_Vector(z.get(), 0) >= ZINT_ERROR || !z->vector) {
        s.erro =
            QStringLiteral("Código de barras não gerado: %1").arg(QString::fromLatin1(z->errtxt));
        return s;
    }
    s.tamanho = QSizeF(z->vector->width, z->vector->height);
    s.modulos = z->width;
    for (const zint_vector_rect* r2 = z->vector->rectangles; r2; r2 = r2->next)
        if (r2->colour == -1) s.barras << QRectF(r2->x, r2->y, r2->width, r2->height);
    return s;
}

}  // namespace

SimboloVetorial CodificaCode128(const QString& dados) {
    return codifica(BARCODE_CODE128, dados, -1);
}

SimboloVetorial CodificaQRCode(const QString& dados) { return codifica(BARCODE_QRCODE, dados, 1); }

void DesenhaSimbolo(QPainter& painter, const SimboloVetorial& s, const QRectF& area) {
    // A failed encoding has an empty size, so nothing is drawn and no division by zero occurs.
    if (s.tamanho.isEmpty()) return;
    // Example: a symbol 50 units wide drawn into an area 200 wide scales every x by 4.
    const double ex = area.width() / s.tamanho.width();
    const double ey = area.height() / s.tamanho.height();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const QRectF& b : s.barras)
        painter.drawRect(QRectF(area.left() + b.x() * ex, area.top() + b.y() * ey, b.width() * ex,
                                b.height() * ey));
    painter.restore();
}

}  // namespace emissor
