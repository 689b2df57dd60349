/*
 * Prepares the SAT simulator for the demo store. ConfiguraSimuladorSAT first makes the library
 * path absolute and writes the [SAT] keys into CFe.Config.ini. It then wipes and recreates the
 * state folder, so activation starts from an empty state. Last, it activates the device through
 * ClienteSAT. During that call, EstadoDaChamada points SATSIM_DIR at the state folder and puts the
 * earlier value back afterwards.
 */
#include "SatDemo.h"

#include "DadosDemo.h"
#include "fiscal/ClienteSAT.h"
#include "fiscal/ConfiguraSAT.h"
#include "fiscal/FabricantesSAT.h"
#include "frame/BancoDados.h"
#include "platform/ArquivoIni.h"

#include <QDir>
#include <QFileInfo>

namespace emissor::demo {
namespace {

// Every failure here becomes an ErroBanco, the type main catches and prints.
void falha(const QString& texto) { throw ErroBanco(texto); }

void escreveChaves(const QString& raiz, const QString& biblioteca) {
    // Holds the activation code: readable by its owner only.
    ArquivoIni ini(QDir(raiz).filePath(QStringLiteral("VIz.uvu/CFe.Config.ini")), true);
    const QString sat = QStringLiteral("SAT");
    // The writes are chained with &&, so the first failed write stops the rest. The file path is
    // then reported. PagCod 65001 matches the paginaCodigo used for activation.
    const bool ok = ini.WriteInteger(sat, QStringLiteral("Fabricante"), kFabricanteSimulador) &&
                    ini.WriteString(sat, QStringLiteral("DLL"), biblioteca) &&
                    ini.WriteString(sat, QStringLiteral("CodAtivacao"), kCodigoAtivacaoDemo) &&
                    ini.WriteString(sat, QStringLiteral("CodVinc"), kSignACTeste) &&
                    ini.WriteInteger(sat, QStringLiteral("PagCod"), 65001) &&
                    ini.WriteString(sat, QStringLiteral("VersaoDadosEnt"), QStringLiteral("0,07"));
    if (!ok) falha(QStringLiteral("Não foi possível gravar o arquivo ") + ini.caminho());
}

// The store is made anew, and so is its device: no earlier activation or numbering is kept.
void recriaPasta(const QString& pasta) {
    // The folder is removed only when it exists. A failed removal or a failed mkpath both throw.
    QDir dir(pasta);
    if ((dir.exists() && !dir.removeRecursively()) || !QDir().mkpath(pasta))
        falha(QStringLiteral("Não foi possível recriar a pasta ") + pasta);
}

// Builds in memory the same settings written to the ini file. The activation code and signature
// are supplied through lambdas as Latin-1 bytes.
ConfiguracaoSAT configuracaoAtivacao(const QString& raiz, const QString& biblioteca) {
    ConfiguracaoSAT c;
    c.fabricante = kFabricanteSimulador;
    c.convencao = ConvencaoFabricanteSAT(kFabricanteSimulador);
    c.biblioteca = biblioteca;
    c.arquivoLog = QDir(raiz).filePath(QStringLiteral("VIz.uvu/SAT.log"));
    c.cnpjSoftwareHouse = kCNPJSoftwareHouse;
    c.cnpjEmitente = CnpjEmitenteDemo();
    c.paginaCodigo = 65001;
    c.codigoDeAtivacao = [] { return kCodigoAtivacaoDemo.toLatin1(); };
    c.signAC = [] { return kSignACTeste.toLatin1(); };
    c.configurada = true;
    return c;
}

// The message prefers the client's own error text, falls back to the device's return message, and
// adds the return code.
void confere(const char* funcao, const ResultadoSAT& r) {
    if (r.aceito) return;
    falha(QStringLiteral("SAT: %1 recusado: %2 (%3)")
              .arg(QLatin1String(funcao), r.erro.isEmpty() ? r.resposta.mensagemRetorno : r.erro)
              .arg(r.resposta.codigoDeRetorno));
}

// The call must reach this store's state whatever SATSIM_DIR the shell has.
class EstadoDaChamada {
public:
    // Records both the old value and whether the variable was set at all, because unset and
    // set-but-empty need different restores.
    explicit EstadoDaChamada(const QString& pasta)
        : m_anterior(qgetenv("SATSIM_DIR")), m_havia(qEnvironmentVariableIsSet("SATSIM_DIR")) {
        qputenv("SATSIM_DIR", pasta.toUtf8());
    }
    // Runs also when falha throws out of ativa, so the caller's environment comes back either way.
    ~EstadoDaChamada() {
        if (m_havia)
            qputenv("SATSIM_DIR", m_anterior);
        else
            qunsetenv("SATSIM_DIR");
    }

private:
    QByteArray m_anterior;
    bool m_havia;
};

void ativa(const QString& raiz, const QString& biblioteca, const QString& pastaEstado) {
    // Declared before sat, so it is destroyed after it, and SATSIM_DIR stays set for the client's
    // whole life. The calls go in order: Inicializar, then AtivarSAT, then AssociarAssinatura. The
    // signature is bound to the software house CNPJ followed by the emitter's CNPJ.
    EstadoDaChamada estado(pastaEstado);
    ClienteSAT sat(configuracaoAtivacao(raiz, biblioteca));
    const Resultado<void> inicio = sat.Inicializar();
    if (!inicio) falha(QStringLiteral("SAT: ") + inicio.erro());
    confere("AtivarSAT", sat.AtivarSAT(CnpjEmitenteDemo(), kUFDemo));
    confere("AssociarAssinatura",
            sat.AssociarAssinatura(kCNPJSoftwareHouse + CnpjEmitenteDemo(), kSignACTeste));
}

}  // namespace

void ConfiguraSimuladorSAT(const QString& raiz, const QString& bibliotecaSimulador) {
    // Made absolute so the path written into the ini file does not depend on the working
    // directory.
    const QString biblioteca = QFileInfo(bibliotecaSimulador).absoluteFilePath();
    if (!QFileInfo::exists(biblioteca))
        falha(QStringLiteral("Simulador do SAT não encontrado: ") + biblioteca);
    const QString pastaEstado = QDir(QDir(raiz).absolutePath()).filePath(kPastaSatDemo);
    escreveChaves(raiz, biblioteca);
    recriaPasta(pastaEstado);
    ativa(raiz, biblioteca, pastaEstado);
}

}  // namespace emissor::demo
