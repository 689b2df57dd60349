#pragma once
// TContextoAplicacao: what the whole process shares, filled by Inicializa.
#include "platform/ArquivoIni.h"

#include <QDate>
#include <QString>
#include <atomic>
#include <memory>

namespace emissor {

enum class RegimeTributario { SimplesNacional, Normal };

struct UsuarioLogado {
    int controle = 0;
    QString nome;
    int nivel = 0;
};

struct TContextoAplicacao {
    QString pastaDados;            // data root, with trailing separator
    QString pastaPrograma;         // folder of the executable, trailing separator
    QString pastaProgramFiles;
    QString pastaProgramFilesX86;
    QString pastaTemp;             // <temp>/VELDAR/VIz.uvu/
    QString pastaXML;              // <data root>/VIz.uvu/XML/
    QString pastaXMLFinal;         // <data root>/CFe/<CNPJ>/<yyyy-MM>/ of the current month
    QString versao;                // "%d.%d.%d.%d"
    QDate dataCompilacao{2024, 12, 19};
    QString linhaVersao;           // "Versão " + versao + " - " + dd/MM/yyyy
    std::unique_ptr<ArquivoIni> iniVeldar;        // shared with the back-office software
    std::unique_ptr<ArquivoIni> iniPreferencias;  // VIz.uvu/CFe.Preferencias.ini
    std::unique_ptr<ArquivoIni> iniConfig;        // VIz.uvu/CFe.Config.ini
    QString caminhoIBPT;
    QString servidorDH1;
    QString servidorDH2;
    // Internet time, milliseconds since 1970 UTC; 0 while no time server has answered.
    // Written whole by the internet-time thread and by the clock check on the main thread.
    std::atomic<qint64> dataHoraInternet{0};
    QString usuarioWindows;
    bool chamadaExterna = false;
    bool terminar = false;
    int usuarioAutoLogin = 0;
    int pedidoAtual = 0;
    int usuarioChamada = 0;        // external call: user Controle and level from the command line
    int nivelChamada = 0;
    UsuarioLogado usuario;
    QString ultimoErro;
    RegimeTributario regime = RegimeTributario::SimplesNacional;
    bool configuracoesLidas = false;   // LerConfiguracoes ran in this process
    bool emissaoConfigurada = false;   // SAT and emitter complete (CalculaEmissaoConfigurada)
    // Connection state (see ConfigConexao)
    bool servidorVeldar = false;
    bool servidorNuvem = false;
    bool relogioServidor = true;
    QString descricaoServidor;
};

TContextoAplicacao& contexto();
// Tests start from a fresh context.
void reiniciaContexto();

}  // namespace emissor
