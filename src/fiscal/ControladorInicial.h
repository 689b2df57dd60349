#pragma once
// What the main window does, without the window: its first activation, the access rules of
// its buttons, the system information and the closing. The window forwards its events here.
#include "frame/Andamento.h"

#include <QString>
#include <functional>

namespace emissor {

class BancoDados;

class ControladorInicial {
public:
    // What the later areas guarantee in the store at start-up, next to the CF-e's indexes
    // (the sale's search column): app/main.cpp installs it, as this area cannot see them.
    using VerificacaoBanco = std::function<void(BancoDados&)>;
    static void defineVerificacaoBanco(VerificacaoBanco verifica);

    // The window's progress: status panel 0 (status) and 1 (detalhe), its buttons, its waiting
    // window and cursor.
    explicit ControladorInicial(Andamento& andamento);
    // The internet-time fetch of the first activation never outlives the window.
    ~ControladorInicial();
    ControladorInicial(const ControladorInicial&) = delete;
    ControladorInicial& operator=(const ControladorInicial&) = delete;

    // The first activation; false means the window closes and the program ends.
    bool PrimeiraAtivacao();
    // A button other than the order emission and "Sair": its caption becomes an action.
    void RegistraBotao(const QString& legenda);
    // "C&onfigurações": the clock check and the access rule; true when the screen may open.
    bool PodeAbrirConfiguracoes();
    // "Emitir CF-e da última &venda": the gate, then the last sale without a document.
    void EmitirUltimaVenda();
    // "Emitir CF-e com &número do pedido": the gate, then the order typed in the input box.
    void EmitirPedido();
    // "&Cancelar último CF-e emitido"; true when a CF-e was cancelled.
    bool CancelarUltimoCFe();
    // "Arquivos &XML": an unconfigured emission leads to the settings screen.
    void ArquivosXML();
    // F10 and "In&formações do sistema".
    void InfoSistema();
    // Closing: the internet-time fetch is stopped and waited for, then "Finalizando" goes to
    // the open access-log record, which is saved.
    void Finaliza();

    QString textoServidor() const;

private:
    bool fazLogin();
    void iniciaEmissao(int pedido);
    void avisaRelogioAntesDaCompilacao();
    void encerraDataHoraInternet();

    Andamento& m_andamento;
    bool m_dataHoraIniciada = false;
};

// The caption of a button as an action: without its "&".
QString LegendaSemAtalho(const QString& legenda);

}  // namespace emissor
