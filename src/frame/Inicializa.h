#pragma once
// Start-up: folders, one running copy, the command line, the connection and the settings store.
#include "frame/BancoDados.h"
#include "frame/ConfigConexao.h"
#include "frame/GravaLog.h"
#include "frame/Progresso.h"
#include "frame/TKOVAINI.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace emissor {

// The clock check's default time servers (also the settings screen's "Padrão").
inline const QString kServidorDH1Padrao = QStringLiteral("200.160.0.8");   // a.ntp.br
inline const QString kServidorDH2Padrao = QStringLiteral("200.189.40.8");  // b.ntp.br

inline const QString kTituloAplicacao = QStringLiteral("Emissor de CF-e");

enum class ModoExecucao { Login, LoginAutomatico, ChamadaExterna };

struct ArgumentosLinha {
    ModoExecucao modo = ModoExecucao::Login;
    int usuarioAutoLogin = 0;
    // External call: order, user and level; erro is set when one of them is not a number.
    int pedido = 0;
    int usuario = 0;
    int nivel = 0;
    QString erro;
};

// A command-line argument as the log shows it: cut after kMaxArgumentoLog characters.
inline constexpr int kMaxArgumentoLog = 40;
QString ArgumentoParaLog(const QString& argumento);

// args excludes the program name. An empty token never logs anyone in.
ArgumentosLinha AnalisaArgumentos(const QStringList& args, const QString& tokenLancamento);

// What start-up builds and the process keeps until it ends.
struct Inicializacao {
    std::shared_ptr<RegistroEventos> log;
    std::unique_ptr<BancoDados> banco;
    std::unique_ptr<TKOVAINI> kovaini;
    std::unique_ptr<Progresso> progresso;
    ConfigConexao conexao;
    SegredosConexao segredos;
    // Why the program must end, for its caller (stderr), when a box may not be seen.
    QString motivoFim;
    ~Inicializacao();
};

// Inicializa: fills ambiente() and execucao(); execucao().terminar tells whether the program must
// end. criaProgresso makes the progress window (a null one when empty).
std::unique_ptr<Inicializacao> Inicializa(
    const QStringList& args, const std::function<std::unique_ptr<Progresso>()>& criaProgresso);

// The IBPT table installed from the program's resource when missing.
bool InstalaTabelaIBPT(const QString& caminho);

}  // namespace emissor
