#pragma once
// `EditaTexto`: a caption, a prompt and a multi-line text with "OK" and "Cancelar".
#include <QDialog>
#include <optional>

class QPlainTextEdit;

namespace emissor {

struct PedidoTexto;

class TfrmEditaTexto : public QDialog {
    Q_OBJECT
public:
    TfrmEditaTexto(const PedidoTexto& pedido, QWidget* pai = nullptr);
    // The text confirmed, trimmed; nothing when the window was cancelled.
    std::optional<QString> resposta() const;

    static std::optional<QString> Edita(QWidget* pai, const PedidoTexto& pedido);

private:
    QPlainTextEdit* m_texto;
};

}  // namespace emissor
