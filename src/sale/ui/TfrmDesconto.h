#pragma once
// The discount dialog: a kind, a number, and "&Aplicar", which accepts only a percentage
// within the limits (the rule is CalculaPercentualDesconto).
#include "sale/InteracaoVenda.h"

#include <QDialog>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;

namespace emissor {

class TfrmDesconto : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDesconto(const PedidoDesconto& pedido, QWidget* parent = nullptr);
    std::optional<RespostaDesconto> resposta() const { return m_resposta; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void escolheTipo(int tipo);
    void aplica();

    PedidoDesconto m_pedido;
    std::optional<RespostaDesconto> m_resposta;
    QButtonGroup* grpTipo;
    QLabel* LabelDesconto;
    QLineEdit* edtDesconto;
    QPushButton* btnAplicar;
};

}  // namespace emissor
