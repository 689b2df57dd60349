#pragma once
// The cashier's sale window: a thin window over ControladorVenda. Every key reaches the
// window before its controls (as the sale's key map says), and is forwarded to the controller.
#include "sale/ControladorVenda.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QTimer;

namespace emissor {

class GradeVenda;

class TfrmVenda : public QDialog, private TelaVenda {
    Q_OBJECT
public:
    explicit TfrmVenda(BancoDados& banco, QWidget* parent = nullptr);
    ~TfrmVenda() override;

    ControladorVenda& controlador() { return m_controlador; }

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // TelaVenda
    void focarPagamento(bool acionar) override;
    void selecionaColuna(int coluna) override;
    void fecha() override;
    void mostraTotal(const QString& texto) override;
    void mostraStatus(const QString& p0, const QString& p1, const QString& cliente) override;
    int formaSelecionada() const override;
    QString textoForma() const override;
    int vendedorSelecionado() const override;
    void selecionaVendedor(int controle) override;
    void Tela(int acao) override;

    void montaControles();
    QWidget* montaLogotipo();
    void mostraVendedores(bool comboPagamento);
    void ajustaColunas();
    bool eventoDoLogotipo(QEvent* e);
    void primeiraAtivacao();
    bool teclaDaJanela(int tecla, Qt::KeyboardModifiers mods);
    bool teclaDaGrade(QKeyEvent* e);
    bool teclaDeOutroControle(QObject* o, int tecla, const QString& texto);
    // Runs a step of the controller behind the operation boundary, then shows the line.
    void opera(const QString& nome, const std::function<void()>& passo);
    void sincroniza();
    ContextoGravacao contexto() const;
    bool naGrade(QObject* o) const;

    GradeVenda* Grid = nullptr;
    QLabel* lbTotal;
    QLabel* lbPag;
    QComboBox* ComboPagamento;
    QLabel* LabelVendedor;
    QComboBox* ComboVendedor;
    QWidget* PainelSuperior;
    QLabel* Logotipo;
    QTimer* m_cliqueLogotipo;
    QPushButton* btnOpcoes;
    QPushButton* btnFinalizar;
    QPushButton* btnPagamentoMisto;
    QPushButton* btnSair;
    QStatusBar* StatusBar;
    QLabel* m_painel[3];

    ControladorVenda m_controlador;
    BancoDados& m_banco;
    int m_coluna = 0;
    int TeclaPressionada = 0;
    int m_fonteGrade = 14;  // the grid's font size, as the setting gives it
    bool m_duploClique = false;
    bool m_ativada = false;
    bool m_fechando = false;
};

}  // namespace emissor
