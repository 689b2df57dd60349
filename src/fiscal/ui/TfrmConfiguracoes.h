/*
 * Each time the dialog is shown it loads fresh values through m_edicao, keeps them in m_valores
 * and fills the controls. ligaAlteracoes connects the editing signals of the controls to
 * m_alterado, so the dialog knows whether the operator changed anything. Saving reads the controls
 * back over a copy of m_valores and hands the result to m_edicao. The outcome m_edicao returns
 * then drives the dialog: it may focus a field, open the DLL picker, adopt the values as saved, or
 * close.
 */
#pragma once
// TfrmConfiguracoes: the settings screen. Copies ValoresConfiguracoes into its controls and
// back; the checks and the writes are EdicaoConfiguracoes'.
#include "fiscal/EdicaoConfiguracoes.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace emissor {

class GrupoOpcoes;

class TfrmConfiguracoes : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConfiguracoes(BancoDados& banco, QWidget* pai = nullptr);

    // True when something changed since the last load or successful save; showEvent seeds it from
    // EdicaoConfiguracoes::alteradoAoAbrir().
    bool alterado() const { return m_alterado; }

    // Its tab indexes match the numeric values of CampoConfiguracoes::aba, which foca relies on to
    // reach a rejected field.
    QTabWidget* PageControl;
    QLineEdit *edtCNPJ, *edtIE, *edtRazaoSocial, *edtFantasia, *edtEmail, *edtTelefone, *edtCEP,
        *edtMunicipio, *edtLogradouro, *edtNumero, *edtComplemento, *edtBairro;
    GrupoOpcoes* rgCRT;
    QComboBox* ComboSATFabr;
    QLineEdit* edtSATDLL;
    QPushButton* Button1;
    QLineEdit* edtCodAtivacao;
    QPlainTextEdit* MemoCodVinc;
    QLabel* LabelCodVinc;
    QCheckBox* chkPedeCPF;
    QComboBox* ComboCFOP;
    QLabel* LabelCSTCFOP;
    QTableWidget* DBGridCFOP;
    QLineEdit *edtCSTPis, *edtCSTCofins;
    QComboBox* ComboVerDadosEnt;
    GrupoOpcoes* grpTipoDanfe;
    QGroupBox* grpDanfeImpressa;
    QCheckBox* chkSelecionaImpressora;
    GrupoOpcoes* ModeloDanfeImpressa;
    QSpinBox *spinExtratoLargura, *spinExtratoMargemEsquerda, *spinExtratoMargemDireita;
    QPlainTextEdit* MemoDanfeMensagem;
    QLineEdit *LabelEditServidorDH1, *LabelEditServidorDH2;
    QPushButton* btnServidorDHPadrao;
    QCheckBox* chkVendaLancarNoCaixa;
    QComboBox *ComboCx2, *ComboCx3;
    QCheckBox *chkVendaAtribuiVendedor, *chkVendaPedirNumOrca, *chkVendaSomenteCartaoDinheiro,
        *chkVendaAceitaCheque, *chkVendaPagamentoMisto;
    QPushButton *btSalvar, *btSair;

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QWidget* abaEmitente();
    QWidget* abaSAT();
    QWidget* abaEmissao();
    QWidget* abaExtrato();
    QWidget* abaOutras();
    void ligaAlteracoes();
    void preenche(const ValoresConfiguracoes& v);
    // Builds the values to save from the controls, on top of m_valores.
    ValoresConfiguracoes le() const;
    void preencheCSTCFOP(const QList<LinhaCSTCFOP>& linhas);
    QList<LinhaCSTCFOP> leCSTCFOP() const;
    void tituloCSTCFOP();
    void lancarNoCaixa();
    void visibilidades();
    void procurarDLL();
    void abrirPortal();
    void salvar();
    // Switches to the field's tab and focuses its control by object name.
    void foca(const CampoConfiguracoes& campo);

    // Loads the values, supplies the cash account lists and decides what a save does.
    EdicaoConfiguracoes m_edicao;
    ValoresConfiguracoes m_valores;  // what was loaded: values without a control stay as they were
    // Set only by operator-driven signals and procurarDLL; cleared after a write.
    bool m_alterado = false;
};

}  // namespace emissor
