#pragma once
// What the process shares, split by lifetime: the environment fixed at start-up (Inicializa),
// the session of the user who logged in, and the run's flags. Rules take what they need as
// arguments where they can; these are the places the start-up and the entry points fill.
#include "platform/ArquivoIni.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>

namespace emissor {

enum class RegimeTributario { SimplesNacional, Normal };

// Folders, files and the connection's description, fixed at start-up.
struct AmbienteAplicacao {
    QString pastaDados;     // data root, with trailing separator
    QString pastaPrograma;  // folder of the executable, trailing separator
    QString pastaProgramFiles;
    QString pastaProgramFilesX86;
    QString pastaTemp;  // <temp>/VELDAR/VIz.uvu/
    QString pastaXML;   // <data root>/VIz.uvu/XML/
    QString versao;     // "%d.%d.%d.%d"
    QDate dataCompilacao{2024, 12, 19};
    QString linhaVersao;                          // "Versão " + versao + " - " + dd/MM/yyyy
    std::unique_ptr<ArquivoIni> iniVeldar;        // shared with the back-office software
    std::unique_ptr<ArquivoIni> iniPreferencias;  // VIz.uvu/CFe.Preferencias.ini
    std::unique_ptr<ArquivoIni> iniConfig;        // VIz.uvu/CFe.Config.ini
    QString caminhoIBPT;
    QString servidorDH1;
    QString servidorDH2;
    QString usuarioWindows;
    QString nomeBanco;  // the database name, for the system information
    RegimeTributario regime = RegimeTributario::SimplesNacional;
    // Connection state (see ConfigConexao)
    bool servidorVeldar = false;
    bool servidorNuvem = false;
    bool relogioServidor = true;
    QString descricaoServidor;
};

// The user of tabuser who logged in (empty until a login succeeds).
struct UsuarioLogado {
    int controle = 0;
    QString nome;
    int nivel = 0;             // 0 = no access
    bool PVAltPreco = false;   // may change prices
    double DescMax = 0;        // maximum discount, percent (the store's when the user has 0)
    int LkVend = 0;            // salesperson
    bool PVCancItem = false;   // may cancel an item
    bool PVCancVenda = false;  // may cancel a sale
};

// The run's access-log record (TABLOG), held in memory until it is saved.
struct EstadoLogAcesso {
    qint64 controle = 0;  // Controle of the open TABLOG row; 0 when none
    QStringList acoes;    // "date time - action" lines
    bool salvo = true;
    bool semRegistro = false;  // this run has no access log (no table, or the insert failed)
};

// The logged-in session.
struct SessaoUsuario {
    UsuarioLogado usuario;
    // The password typed at login, kept only to start the back-office program for the same
    // user. Never logged nor shown; the main window clears it as soon as that launch no longer
    // needs it.
    QString senhaDigitada;
    EstadoLogAcesso logAcesso;
};

// The run's flags: the command line and what the run learned on its way.
struct ExecucaoAplicacao {
    bool chamadaExterna = false;
    bool terminar = false;
    int usuarioAutoLogin = 0;
    int pedidoAtual = 0;     // external call: the order of the command line
    int usuarioChamada = 0;  // external call: user Controle and level from the command line
    int nivelChamada = 0;
    QString ultimoErro;
    bool configuracoesLidas = false;  // LerConfiguracoes ran in this process
    bool emissaoConfigurada = false;  // SAT and emitter complete (CalculaEmissaoConfigurada)
    // Internet time, milliseconds since 1970 UTC; 0 while no time server has answered.
    // Written whole by the internet-time thread and by the clock check on the main thread.
    std::atomic<qint64> dataHoraInternet{0};
    QString pastaXMLFinal;  // <data root>/CFe/<CNPJ>/<yyyy-MM>/ of the current month
};

AmbienteAplicacao& ambiente();
SessaoUsuario& sessao();
ExecucaoAplicacao& execucao();
// Tests start from a fresh environment, session and run.
void reiniciaContexto();

}  // namespace emissor
