/*
 * Turns a PIX payload into a black-and-white QR image with the zint library and shows it in a
 * dialog that rescales it to fit. DesenhaQRCodePIX encodes the text and asks zint for a vector
 * layout. It then paints each dark rectangle, rounded to whole modules, onto an image with one
 * pixel per module and a four-module margin. defineQRCode stores that image, or logs and shows the
 * failure. mostraImagem runs again on every resize and scales the stored image to the largest
 * square the label allows.
 */
#include "tef/ui/TfrmQRCode.h"

#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"

#include <zint.h>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <memory>

namespace emissor {

// The payload is ASCII with its own checksum: it is encoded byte for byte, without a BOM,
// which bank apps would read as part of it.
Resultado<QImage> DesenhaQRCodePIX(const QString& texto) {
    // The symbol is held by a unique_ptr whose deleter is ZBarcode_Delete, so each early return
    // below releases it.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> z(ZBarcode_Create(), ZBarcode_Delete);
    if (!z) return Falha{QStringLiteral("sem memória")};
    z->symbology = BARCODE_QRCODE;
    // zint's own quiet zone is turned off because the margin is added by hand, as kMargem, when
    // the image is built.
    z->output_options |= BARCODE_NO_QUIET_ZONES;
    const QByteArray bytes = texto.toUtf8();
    // If either stage fails, or the vector step leaves no vector, the result is zint's error text;
    // errtxt is read before z is released on return.
    if (ZBarcode_Encode(z.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                        int(bytes.size())) >= ZINT_ERROR ||
        ZBarcode_Buffer_Vector(z.get(), 0) >= ZINT_ERROR || !z->vector)
        return Falha{QString::fromLatin1(z->errtxt)};
    const int modulos = z->width;
    // Vector coordinates are in zint's units, not modules. The symbol's width divided by its
    // module count gives one module's size: a 29-module symbol 58 units wide gives 2 units per
    // module.
    const double unidade = z->vector->width / modulos;
    constexpr int kMargem = 4;
    QImage img(modulos + 2 * kMargem, modulos + 2 * kMargem, QImage::Format_Mono);
    // The whole image starts as colour index 1, the background; dark modules are then set to index
    // 0.
    img.fill(1);
    for (const zint_vector_rect* r = z->vector->rectangles; r; r = r->next) {
        // Adding 0.5 before truncating rounds each edge to the nearest module: at 2 units per
        // module, x = 9.9 gives 4.95 + 0.5, so module 5.
        const int x0 = int(r->x / unidade + 0.5), y0 = int(r->y / unidade + 0.5);
        const int w = int(r->width / unidade + 0.5), h = int(r->height / unidade + 0.5);
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) img.setPixel(x + kMargem, y + kMargem, 0);
    }
    return img;
}

TfrmQRCode::TfrmQRCode(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowSystemMenuHint) {
    setObjectName(QStringLiteral("frmQRCode"));
    setWindowTitle(QStringLiteral("QRCode"));
    setStyleSheet(QStringLiteral("background: white;"));
    m_imagemRotulo = new QLabel(this);
    m_imagemRotulo->setObjectName(QStringLiteral("Image1"));
    m_imagemRotulo->setAlignment(Qt::AlignCenter);
    auto* rodape = new QLabel(QStringLiteral("Tecle ENTER ou ESC para fechar esta tela"), this);
    rodape->setObjectName(QStringLiteral("Panel1"));
    rodape->setAlignment(Qt::AlignCenter);
    QFont f = rodape->font();
    f.setPointSize(13);
    f.setBold(true);
    rodape->setFont(f);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_imagemRotulo, 1);
    layout->addWidget(rodape);
    resize(420, 460);
}

void TfrmQRCode::defineQRCode(const QString& titulo, const QString& texto) {
    // An empty title keeps the current one, which the constructor set to "QRCode".
    if (!titulo.isEmpty()) setWindowTitle(titulo);
    const Resultado<QImage> r = DesenhaQRCodePIX(texto);
    // On failure m_imagem is not touched, so an image set by an earlier call stays on screen.
    if (!r) {
        const QString erro = QStringLiteral("Erro na construção do QRCode: ") + r.erro();
        GravaLog(erro);
        ExibeMensagem(erro, QStringLiteral("ERRO"), EstiloWin::MB_ICONERROR);
        return;
    }
    m_imagem = r.valor();
    mostraImagem();
}

void TfrmQRCode::mostraImagem() {
    if (m_imagem.isNull()) return;
    // The side is the smaller of the label's two sizes, at least 1, so scaled() never gets a zero
    // size. Equal sides keep the image square, and the default fast transformation keeps the
    // module edges hard.
    const int lado = std::max(1, std::min(m_imagemRotulo->width(), m_imagemRotulo->height()));
    m_imagemRotulo->setPixmap(QPixmap::fromImage(m_imagem.scaled(lado, lado)));
}

void TfrmQRCode::resizeEvent(QResizeEvent* e) {
    // The base class handles the resize first, so the label has its new size when mostraImagem
    // reads it.
    QDialog::resizeEvent(e);
    mostraImagem();
}

}  // namespace emissor
