/*
 * Runs start-up in a fixed order: the data root and version, the event log, the single-copy check,
 * progress, folders, secrets from veldar.ini, the connection settings, the server check, the
 * external-call arguments, the IBPT table, the local ini files, the database and finally TKOVAINI.
 * The log is installed first so every later step can write to it. Any failing step sets
 * execucao().terminar and returns the partly built Inicializacao. Its destructor uninstalls the
 * database and settings store it put in the globals. Two arguments mean automatic login with the
 * launch token, three or more an external call.
 */
#include "frame/Inicializa.h"

#include "frame/ContextoAplicacao.h"
#include "frame/ExibeMensagem.h"
#include "frame/TabConfig.h"
#include "platform/Resultado.h"
#include "platform/ServicosPlataforma.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// The core is a static library: its resources must be registered by hand.
static void registraRecursos() { Q_INIT_RESOURCE(recursos); }

namespace emissor {
namespace {

QString comBarra(const QString& pasta) {
    // Adds the slash only when missing, so later concatenations form paths: "C:/dados" becomes
    // "C:/dados/", while "C:/dados/" stays as it is.
    return pasta.endsWith(QLatin1Char('/')) ? pasta : pasta + QLatin1Char('/');
}

Resultado<int> inteiro(const QString& t) {
    bool ok = false;
    const int n = t.toInt(&ok);
    if (ok) return n;
    return Falha{QStringLiteral("\"%1\" não é um número inteiro válido").arg(ArgumentoParaLog(t))};
}

// The libraries the program loads (a device's library may keep its state by the data root)
// see the same data root as the program, also when it was not given in the environment.
void exportaRaizDados() {
    // Only when unset or empty, so a root given in the environment is kept unchanged.
    if (qEnvironmentVariableIsEmpty("VELDAR_DADOS"))
        qputenv("VELDAR_DADOS", QFile::encodeName(PastaDadosRaiz()));
}

void preencheVersao(AmbienteAplicacao& amb) {
    const QStringList partes = QStringLiteral(EMISSOR_VERSAO).split(QLatin1Char('.'));
    QStringList v;
    for (int i = 0; i < 4; ++i) v << QString::number(i < partes.size() ? partes.at(i).toInt() : 0);
    amb.versao = v.join(QLatin1Char('.'));
    amb.linhaVersao =
        QStringLiteral("Versão %1 - %2")
            .arg(amb.versao, amb.dataCompilacao.toString(QStringLiteral("dd/MM/yyyy")));
}

void preenchePastas(AmbienteAplicacao& amb) {
    // When the platform lookup throws, Program Files falls back to the executable's folder, and
    // the x86 folder then reuses that same value.
    try {
        amb.pastaProgramFiles = comBarra(PastaEspecial(PastaEspecialId::ProgramFiles, false));
    } catch (const std::exception&) {
        amb.pastaProgramFiles = comBarra(QCoreApplication::applicationDirPath());
    }
    try {
        amb.pastaProgramFilesX86 = comBarra(PastaEspecial(PastaEspecialId::ProgramFilesX86, false));
    } catch (const std::exception&) {
        amb.pastaProgramFilesX86 = amb.pastaProgramFiles;
    }
    amb.pastaPrograma = comBarra(QCoreApplication::applicationDirPath());
    QDir().mkpath(amb.pastaDados + QStringLiteral("VIz.uvu"));
}

bool analisaChamadaExterna(const QStringList& args, ExecucaoAplicacao& exe, const QString& token) {
    QStringList vistos;
    // Only the first four arguments reach the log, each cut by ArgumentoParaLog.
    for (const QString& a : args.mid(0, 4)) vistos << ArgumentoParaLog(a);
    GravaLog(QStringLiteral("O programa foi executado com os parâmetros: ") +
             vistos.join(QStringLiteral(" - ")));
    // Parsed again here; erro is set when one of the first three arguments is not an integer, and
    // the box then has no caption.
    const ArgumentosLinha a = AnalisaArgumentos(args, token);
    if (!a.erro.isEmpty()) {
        GravaLog(QStringLiteral("Parâmetro inválido! Mensagem de erro: ") + a.erro);
        ExibeMensagem(QStringLiteral("Parâmetro inválido!"));
        return false;
    }
    // Copied only after all three fields parsed.
    exe.pedidoAtual = a.pedido;
    exe.usuarioChamada = a.usuario;
    exe.nivelChamada = a.nivel;
    return true;
}

void abreArquivosLocais(AmbienteAplicacao& amb) {
    // Start from the default clock-check servers.
    amb.servidorDH1 = kServidorDH1Padrao;
    amb.servidorDH2 = kServidorDH2Padrao;
    amb.iniPreferencias = std::make_unique<ArquivoIni>(
        amb.pastaDados + QStringLiteral("VIz.uvu/CFe.Preferencias.ini"));
    GravaLog(QStringLiteral("Abriu arquivo de preferências ") + amb.iniPreferencias->caminho());
    // It will hold the SAT activation code: readable by its owner only.
    amb.iniConfig = std::make_unique<ArquivoIni>(
        amb.pastaDados + QStringLiteral("VIz.uvu/CFe.Config.ini"), true);
    GravaLog(QStringLiteral("Abriu arquivo de configurações ") + amb.iniConfig->caminho());
    // TMPDIR, when set, wins over Qt's temporary path.
    const QString temp = qEnvironmentVariable("TMPDIR", QDir::tempPath());
    amb.pastaTemp = comBarra(temp) + QStringLiteral("VELDAR/VIz.uvu/");
    GravaLog(QStringLiteral("Pasta temporária: ") + amb.pastaTemp);
    QDir().mkpath(amb.pastaTemp);
    amb.pastaXML = amb.pastaDados + QStringLiteral("VIz.uvu/XML/");
    amb.usuarioWindows = NomeUsuarioSistema();
}

// A second copy on this data root, or a data root that cannot be written: said on the way out
// (motivoFim) and in the log when it can be written.
bool instanciaUnica(Inicializacao& ini) {
    // Unica lets start-up go on; OutraCopia gets a fixed text naming the data root; any other
    // state passes the lock's own reason through.
    const TravaInstancia trava = TravaInstanciaUnica(kTituloAplicacao);
    if (trava.estado == EstadoInstancia::Unica) return true;
    const bool outraCopia = trava.estado == EstadoInstancia::OutraCopia;
    ini.motivoFim = outraCopia ? QStringLiteral(
                                     "Outra cópia do emissor já está sendo executada "
                                     "com a pasta de dados %1.")
                                     .arg(PastaDadosRaiz())
                               : trava.motivo;
    GravaLog(ini.motivoFim);
    // An external call gets no box, only motivoFim and the log line.
    if (!execucao().chamadaExterna)
        ExibeMensagem(outraCopia ? QStringLiteral("Este módulo já está sendo executado. Tecle ALT "
                                                  "+ TAB para acessá-lo.")
                                 : ini.motivoFim,
                      outraCopia ? QString() : QStringLiteral("ERRO"));
    return false;
}

}  // namespace

Inicializacao::~Inicializacao() {
    // Runs before the unique_ptr members destroy their objects, so the installed globals are
    // cleared before they would point at freed memory.
    if (kovaini) instalaKovaini(nullptr);
    if (banco) instalaBanco(nullptr);
}

QString ArgumentoParaLog(const QString& argumento) {
    // A 50-character argument becomes its first 40 characters followed by "... (50 caracteres)".
    if (argumento.size() <= kMaxArgumentoLog) return argumento;
    return argumento.left(kMaxArgumentoLog) +
           QStringLiteral("... (%1 caracteres)").arg(argumento.size());
}

ArgumentosLinha AnalisaArgumentos(const QStringList& args, const QString& tokenLancamento) {
    ArgumentosLinha a;
    // Exactly two arguments mean automatic login only when the first equals a non-empty token; a
    // non-numeric user number gives 0.
    if (args.size() == 2) {
        // An empty token would let an empty argument in without a password.
        if (tokenLancamento.isEmpty() || args.at(0) != tokenLancamento) return a;
        a.modo = ModoExecucao::LoginAutomatico;
        bool ok = false;
        a.usuarioAutoLogin = args.at(1).toInt(&ok);
        if (!ok) a.usuarioAutoLogin = 0;
        return a;
    }
    // Zero or one argument stays in Login mode; with three or more only the first three are read.
    if (args.size() < 3) return a;
    a.modo = ModoExecucao::ChamadaExterna;
    const Resultado<int> pedido = inteiro(args.at(0));
    const Resultado<int> usuario = inteiro(args.at(1));
    const Resultado<int> nivel = inteiro(args.at(2));
    if (!pedido || !usuario || !nivel) {
        // Only the first failing argument's error is kept, checked in the order pedido, usuario,
        // nivel.
        a.erro = !pedido ? pedido.erro() : !usuario ? usuario.erro() : nivel.erro();
        return a;
    }
    a.pedido = *pedido;
    a.usuario = *usuario;
    a.nivel = *nivel;
    return a;
}

bool InstalaTabelaIBPT(const QString& caminho) {
    // An existing table is never overwritten.
    if (QFile::exists(caminho)) return true;
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    registraRecursos();
    QFile recurso(QStringLiteral(":/IBPT"));
    QFile destino(caminho);
    // Opening the destination write-only truncates it; success means write did not report -1.
    if (!recurso.open(QIODevice::ReadOnly) || !destino.open(QIODevice::WriteOnly)) return false;
    return destino.write(recurso.readAll()) >= 0;
}

std::unique_ptr<Inicializacao> Inicializa(
    const QStringList& args, const std::function<std::unique_ptr<Progresso>()>& criaProgresso) {
    auto ini = std::make_unique<Inicializacao>();
    // The log needs the data root and the version, so both come first; the log is installed before
    // the single-copy check so a refusal can be logged.
    ambiente().pastaDados = comBarra(PastaDadosRaiz());
    exportaRaizDados();
    preencheVersao(ambiente());
    // Set before anything may show a box, so instanciaUnica already knows whether a box is
    // allowed.
    execucao().chamadaExterna = args.size() > 2;
    QDir().mkpath(ambiente().pastaDados + QStringLiteral("VIz.uvu"));
    ini->log = std::make_shared<RegistroEventos>(
        ambiente().pastaDados + QStringLiteral("VIz.uvu/CFe.log"), ambiente().versao);
    instalaRegistro(ini->log);

    if (!instanciaUnica(*ini)) {
        execucao().terminar = true;
        return ini;
    }
    ini->progresso = criaProgresso ? criaProgresso() : nullptr;
    // A null factory or a null result falls back to ProgressoNulo, so prog always refers to an
    // object.
    if (!ini->progresso) ini->progresso = std::make_unique<ProgressoNulo>();
    Progresso& prog = *ini->progresso;
    preenchePastas(ambiente());

    ambiente().iniVeldar =
        std::make_unique<ArquivoIni>(ambiente().pastaDados + QStringLiteral("veldar.ini"));
    ini->segredos = LerSegredos(*ambiente().iniVeldar);
    // Used here only for automatic login; the external-call fields are read later by
    // analisaChamadaExterna, after the server check.
    const ArgumentosLinha linha = AnalisaArgumentos(args, ini->segredos.tokenLancamento);
    // AnalisaArgumentos has already refused this case and left the mode at Login; this only
    // records why.
    if (args.size() == 2 && ini->segredos.tokenLancamento.isEmpty())
        GravaLog(QStringLiteral("Login automático recusado: TokenLancamento vazio em veldar.ini"));
    execucao().usuarioAutoLogin =
        linha.modo == ModoExecucao::LoginAutomatico ? linha.usuarioAutoLogin : 0;

    const auto conexao =
        LerConfigConexao(*ambiente().iniVeldar, ambiente().pastaDados, ini->segredos);
    // Ends without a box of its own; any message comes from LerConfigConexao.
    if (!conexao) {
        execucao().terminar = true;
        return ini;
    }
    ini->conexao = *conexao;
    const ConfigConexao& c = ini->conexao;
    ambiente().servidorVeldar = ServidorVeldar(c, ini->segredos);
    ambiente().servidorNuvem = ServidorNaNuvem(c, ini->segredos);
    ambiente().relogioServidor = UsaRelogioServidor(c, ini->segredos);
    ambiente().descricaoServidor = DescricaoServidor(c, ini->segredos);
    ambiente().nomeBanco = c.Banco;
    prog.Incrementa(QString());

    if (!ServidorConfigurado(c)) {
        GravaLog(QStringLiteral("Não foi configurado o servidor onde está o banco de dados"));
        ExibeMensagem(
            QStringLiteral("Não será possível executar este módulo porque não foi configurado o "
                           "servidor onde está o banco de dados no software KOVA."),
            QStringLiteral("ERRO"));
        execucao().terminar = true;
        return ini;
    }
    // Short-circuit: the arguments are parsed only for an external call.
    if (execucao().chamadaExterna &&
        !analisaChamadaExterna(args, execucao(), ini->segredos.tokenLancamento)) {
        execucao().terminar = true;
        return ini;
    }

    ambiente().caminhoIBPT =
        ambiente().pastaDados + QStringLiteral("IBPT/TabelaIBPTaxSP24.2.F.csv");
    // A failed copy is only logged; start-up goes on without the table.
    if (!InstalaTabelaIBPT(ambiente().caminhoIBPT))
        GravaLog(QStringLiteral("Não foi possível gravar a tabela IBPT em ") +
                 ambiente().caminhoIBPT);
    abreArquivosLocais(ambiente());

    // The server's description is shown only when neither servidorVeldar nor c.dcc is set.
    if (ambiente().servidorVeldar || c.dcc)
        prog.Incrementa(QStringLiteral("Conectando no servidor..."));
    else
        prog.Incrementa(
            QStringLiteral("Conectando no servidor \"%1\"...").arg(ambiente().descricaoServidor));
    ini->banco = std::make_unique<BancoDados>();
    if (!ConectaBanco(*ini->banco, c, ini->segredos, ambiente().pastaDados)) {
        execucao().terminar = true;
        return ini;
    }
    // Installed only after a successful connection, and before TKOVAINI is built on the same
    // database.
    instalaBanco(ini->banco.get());

    QDir().mkpath(ambiente().pastaXML);
    prog.Incrementa(QStringLiteral("Criando componentes..."));
    ini->kovaini = std::make_unique<TKOVAINI>(*ini->banco);
    instalaKovaini(ini->kovaini.get());
    // The table structure is checked only for external calls.
    if (execucao().chamadaExterna) VerificaEstruturaTabelas(*ini->banco, *ambiente().iniVeldar);
    prog.Incrementa(QStringLiteral("Aguarde, concluindo inicialização..."));
    return ini;
}

}  // namespace emissor
