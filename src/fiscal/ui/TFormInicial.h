#pragma once
// The main window: the home screen. Its rules live in ControladorInicial; the window only
// forwards its buttons and keys.
#include "fiscal/ControladorInicial.h"

#include <QMainWindow>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace emissor {

class TfrmAguarde;

class TFormInicial : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormInicial(QWidget* parent = nullptr);
    ~TFormInicial() override;

    QPushButton* btnVenda;
    QPushButton* btnEmitirUltVenda;
    QPushButton* btnEmitirPedido;
    QPushButton* btnCancelaUltima;
    QPushButton* btnXML;
    QPushButton* btnConfiguracoes;
    QPushButton* btnInfo;
    QPushButton* btnSair;

    // "Efetuar venda" opens the sale window through this hook, which the program sets (the
    // sale area sits above this one); it answers true when the main window should close.
    // Without it the button stays disabled.
    using AbreVenda = std::function<bool(QWidget* pai)>;
    static void defineAbreVenda(AbreVenda abre);

    // Panel 0 (290 wide) and panel 1 of the status bar.
    void mostraStatus(int painel, const QString& texto);
    QString textoStatus(int painel) const;

signals:
    // The first activation ended; false when the window closes without a login.
    void ativada(bool ok);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QPushButton* criaBotao(const QString& nome, const QString& legenda, bool registraAcao);
    void liga(QPushButton* botao, const QString& operacao, std::function<void()> acao);
    void habilitaBotoes(bool habilitar);
    void primeiraAtivacao();
    void configuracoes();

    void aguarde(bool mostrar);

    // What the rules show in this window while they work.
    class AndamentoJanela final : public Andamento {
    public:
        explicit AndamentoJanela(TFormInicial& janela) : m_janela(janela) {}
        void status(const QString& texto) override { m_janela.mostraStatus(0, texto); }
        void statusPassageiro(const QString& texto) override;
        void detalhe(const QString& texto) override { m_janela.mostraStatus(1, texto); }
        void aguarde(bool mostrar) override { m_janela.aguarde(mostrar); }
        void habilitaBotoes(bool habilitar) override { m_janela.habilitaBotoes(habilitar); }
        void cursorEspera(bool espera) override;

    private:
        TFormInicial& m_janela;
        std::optional<QString> m_anterior;  // panel 0 under a passing text
    };

    AndamentoJanela m_andamento{*this};
    ControladorInicial m_controlador;
    TfrmAguarde* m_aguarde = nullptr;
    QLabel* m_painel[2];
    bool m_ativada = false;
    bool m_finalizada = false;
};

}  // namespace emissor
