#pragma once
// The PIX QR code, drawn from the library's text, one pixel per module and a quiet zone of
// four, stretched to the window. Enter or Esc closes it.
#include "platform/Resultado.h"

#include <QDialog>
#include <QImage>

class QLabel;

namespace emissor {

Resultado<QImage> DesenhaQRCodePIX(const QString& texto);

class TfrmQRCode : public QDialog {
    Q_OBJECT
public:
    explicit TfrmQRCode(QWidget* parent = nullptr);
    void defineQRCode(const QString& titulo, const QString& texto);
    const QImage& imagem() const { return m_imagem; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void mostraImagem();
    QLabel* m_imagemRotulo;
    QImage m_imagem;
};

}  // namespace emissor
