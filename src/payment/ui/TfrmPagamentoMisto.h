#pragma once
// TfrmPagamentoMisto: the sale's amount split among the store's payment methods. A thin
// window over PagamentoMisto: it shows the lines, the balance or the change, and forwards the
// cashier's keys. It closes only with a result: Finalizar, Cancelar or Voltar.
#include "payment/PagamentoMisto.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableWidget;

namespace emissor {

class TfrmPagamentoMisto : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPagamentoMisto(const PedidoPagamentoMisto& pedido, QWidget* pai = nullptr);

    ResultadoMisto resultado() const { return m_resultado; }
    RespostaPagamentoMisto resposta() const;
    const PagamentoMisto& regras() const { return m_regras; }

public slots:
    // A close request while no result is set is refused.
    void done(int codigo) override;

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void montaJanela();
    void montaLinhas();
    QWidget* montaRodape();
    void atualiza();
    void recalcula();
    void escreveCelulas();
    bool teclaDaJanela(int tecla);
    bool teclaDaCelula(int linha, QKeyEvent* tecla);
    bool saiDaGrade(int tecla);
    void entradaClicada(int k);
    void selecionaPorTecla(int k);
    void lancaCrClicado(bool marcado);
    void foca(QWidget* alvo);
    void finalizar();
    void cancelar();
    void fecha(ResultadoMisto resultado);
    int linhaDe(QObject* objeto) const;

    PagamentoMisto m_regras;
    QList<QLineEdit*> m_celulas;
    ResultadoMisto m_resultado = ResultadoMisto::Voltar;
    bool m_temResultado = false;
    bool m_tratandoCr = false;

    QLabel* Label2;
    QTableWidget* grdPagamentos;
    QGroupBox* RgPagamentoUnico;
    QButtonGroup* m_entradas;
    QLabel* LabelTituloFaltaPagar_Troco;
    QLabel* LabelFaltaPagar;
    QLabel* LabelTroco;
    QLabel* LabelTroca;
    QStatusBar* SB_Total;
    QLabel* m_painelTotal;
    QLabel* m_painelPago;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnVoltar;
    QCheckBox* ChkLancaCr;
};

}  // namespace emissor
