/*
 * Sets up the demo store on a chosen engine, installs its database and settings globally, fills
 * the application context with an emission setup and activates a SAT simulator kept in a temporary
 * folder. Helpers then run the emission road on an order, keep its final state in a static and fix
 * the program's and the simulator's clocks. LojaComSAT's constructor order matters: the bank is
 * installed before kovaini is built on it, and the context is prepared before activation, which
 * needs the emitter CNPJ. The destructor uninstalls both and resets the global context and
 * settings. RelogioFixo undoes what fixaRelogio sets.
 */
#pragma once
// The demo store with the settings of an emission and an activated SAT simulator of its own
// (SATSIM_DIR in a temporary folder), and the road run on one order.
#include "ArquivosDemo.h"
#include "config/Configuracoes.h"
#include "fiscal/ClienteSAT.h"
#include "fiscal/EmissaoCFe.h"
#include "frame/ContextoAplicacao.h"
#include "frame/Inicializa.h"
#include "frame/Relogio.h"
#include "frame/TKOVAINI.h"
#include "support/BancoTeste.h"
#include "support/InteracaoRoteiro.h"
#include "support/LeArquivo.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"
#include "support/fiscal/InteracaoFiscalRoteiro.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace emissor::teste {

inline const QString kCodigoAtivacao = QStringLiteral("codigo-ativacao-1");

// The demo store, the settings of an emission and an activated simulator of its own.
struct LojaComSAT {
    // Declared first so its folder exists when the constructor puts the store, the data root and
    // the XML folder inside it.
    LogTeste log;
    QTemporaryDir pastaSat;
    std::unique_ptr<BancoDados> banco;
    std::unique_ptr<TKOVAINI> kovaini;

    explicit LojaComSAT(Motor motor) {
        // Clears global context and settings first so nothing left by an earlier test reaches this
        // store.
        reiniciaContexto();
        reiniciaConfiguracoes();
        // Set before the store and the activation so the simulator's state lands in this store's
        // own temporary folder.
        qputenv("SATSIM_DIR", pastaSat.path().toUtf8());
        banco = novaLoja(motor, log.pasta(), true, true);
        demo::IsolaNoLoopback(log.pasta());
        instalaBanco(banco.get());
        kovaini = std::make_unique<TKOVAINI>(*banco);
        instalaKovaini(kovaini.get());
        preparaContexto();
        // Last step: it needs the settings, including the emitter CNPJ that preparaContexto reads
        // through kovaini.
        ativaSimulador();
    }
    ~LojaComSAT() {
        // Runs in the body, before the members are destroyed, so the globals stop pointing at
        // kovaini and banco while both still exist.
        instalaKovaini(nullptr);
        instalaBanco(nullptr);
        reiniciaContexto();
        reiniciaConfiguracoes();
        qunsetenv("SATSIM_DIR");
    }

    void preparaContexto() {
        // The trailing slash lets the paths below be built by plain concatenation.
        ambiente().pastaDados = log.pasta() + QLatin1Char('/');
        ambiente().pastaXML = ambiente().pastaDados + QStringLiteral("VIz.uvu/XML/");
        QDir().mkpath(ambiente().pastaXML);
        ambiente().iniConfig = std::make_unique<ArquivoIni>(
            ambiente().pastaDados + QStringLiteral("VIz.uvu/CFe.Config.ini"), true);
        ambiente().iniPreferencias = std::make_unique<ArquivoIni>(
            ambiente().pastaDados + QStringLiteral("VIz.uvu/CFe.Preferencias.ini"));
        ambiente().caminhoIBPT = ambiente().pastaDados + QStringLiteral("IBPT/tabela.csv");
        InstalaTabelaIBPT(ambiente().caminhoIBPT);
        ambiente().regime = RegimeTributario::SimplesNacional;
        execucao().configuracoesLidas = true;
        execucao().emissaoConfigurada = true;
        ambiente().descricaoServidor = QStringLiteral("teste");
        sessao().usuario.controle = 1;
        sessao().usuario.nome = QStringLiteral("admin");
        sessao().usuario.nivel = 3;
        TConfiguracoes& cfg = configuracoes();
        cfg.sat.codAtivacao = kCodigoAtivacao;
        cfg.sat.codVinc = kSignACTeste;
        cfg.sat.fabricante = 1;
        cfg.sat.dll = QStringLiteral(SATSIM_BIBLIOTECA);
        cfg.sat.pagCod = 65001;
        cfg.sat.versaoDadosEnt = 0.07;
        // The emitter CNPJ and state registration come from the Geral section of the store's own
        // settings, so activation uses the demo store's CNPJ.
        cfg.emitente.cnpj =
            kovaini->ReadString(QStringLiteral("Geral"), QStringLiteral("Cnpj"), QString());
        cfg.emitente.inscEst =
            kovaini->ReadString(QStringLiteral("Geral"), QStringLiteral("InscEst"), QString());
        cfg.extrato.metodo = 2;
    }

    void ativaSimulador() {
        ConfiguracaoSAT sat;
        // A failing QVERIFY returns only from ativaSimulador, and the constructor still finishes.
        QVERIFY(ConfiguraACBrSAT(sat));
        ClienteSAT cliente(sat);
        const Resultado<void> inicio = cliente.Inicializar();
        QVERIFY2(inicio, qPrintable(inicio.erro()));
        const QString cnpj = configuracoes().emitente.cnpj;
        QVERIFY2(cliente.AtivarSAT(cnpj, 35).resposta.valida, "AtivarSAT");
        const ResultadoSAT r = cliente.AssociarAssinatura(kCNPJSoftwareHouse + cnpj, kSignACTeste);
        QVERIFY2(r.resposta.valida, qPrintable(r.resposta.mensagemRetorno));
        // Ends the session before the local client goes out of scope.
        cliente.DesInicializar();
    }

    QByteArray estadoSimulador() const {
        return leArquivo(pastaSat.filePath(QStringLiteral("estado.ini")));
    }

    // The simulator's faults on demand (falhas.ini).
    void defineFalhas(const QByteArray& texto) const {
        QFile f(pastaSat.filePath(QStringLiteral("falhas.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(f.write(texto) == texto.size());
    }

    void falhaNaProximaVenda() const {
        // Only one fault is asked for (vezes=1), and on EnviarDadosVenda alone; the truncating
        // write drops any earlier faults.
        defineFalhas("bloqueio=sefaz\nfuncoes=EnviarDadosVenda\nvezes=1\n");
    }

    int linhas(const QString& sql) {
        QSqlQuery q = banco->executa(sql);
        // Returns -1 when the query yields no row, which keeps it apart from a count of 0.
        return q.next() ? q.value(0).toInt() : -1;
    }
    QSqlRecord registro(const QString& sql) {
        QSqlQuery q = banco->executa(sql);
        // Returns an empty record when no row comes back.
        return q.next() ? q.record() : QSqlRecord();
    }
};

inline std::unique_ptr<LojaComSAT> abreLoja(Motor motor) {
    // An ErroBanco from building the store becomes a warning and a null pointer, while other
    // exceptions propagate.
    try {
        return std::make_unique<LojaComSAT>(motor);
    } catch (const ErroBanco& e) {
        qWarning("%s", qPrintable(e.texto()));
        return {};
    }
}

// What the last road run by these helpers left.
inline EstadoEmissao& ultimaEmissao() {
    // A function-local static: one instance for the whole run, overwritten by each emitePedido and
    // never reset between tests.
    static EstadoEmissao estado;
    return estado;
}

// Runs the road on the order, interactively.
inline DesfechoEmissao emitePedido(BancoDados& banco, int pedido) {
    EmissaoCFe road(banco, andamentoNulo(), false);
    road.IniciarEmissao(pedido);
    // The state is copied out before road is destroyed at the end of the call.
    ultimaEmissao() = road.estado();
    return road.desfecho();
}

// The road run on the order with its usual answers: confirmed, the success box, no extract.
inline void emiteConfirmado(BancoDados& banco, int pedido) {
    RoteiroInstalado roteiro;
    RoteiroFiscalInstalado fiscal;
    // Answers are queued in the order the road asks: yes to confirm, then OK on the success box.
    // The verifications check that all of them were used.
    roteiro->espera(mrSim);  // confirmation
    roteiro->espera(mrOk);   // success
    fiscal->esperaExtrato(DestinoExtrato::Nenhum);
    QCOMPARE(emitePedido(banco, pedido), DesfechoEmissao::Emitido);
    QVERIFY(roteiro->verificaSemPendencias());
    QVERIFY(fiscal->verificaSemPendencias());
}

// Both clocks, the program's and the simulator's, at `quando`.
inline void fixaRelogio(const QDateTime& quando) {
    // Qt::ISODate gives the simulator text in the form of kInicio, for example
    // 2024-06-12T15:30:45.
    defineRelogio([quando] { return quando; });
    qputenv("SATSIM_AGORA", quando.toString(Qt::ISODate).toUtf8());
}

// Puts both clocks back when the test ends.
struct RelogioFixo {
    RelogioFixo() = default;
    RelogioFixo(const RelogioFixo&) = delete;
    RelogioFixo& operator=(const RelogioFixo&) = delete;
    ~RelogioFixo() {
        // An empty function hands the program's clock back to its default, and unsetting
        // SATSIM_AGORA does the same for the simulator.
        defineRelogio({});
        qunsetenv("SATSIM_AGORA");
    }
};

inline void emiteEm(LojaComSAT& loja, int pedido, const QDateTime& quando) {
    // The clocks stay fixed after the call; a RelogioFixo in the test puts them back.
    fixaRelogio(quando);
    emiteConfirmado(*loja.banco, pedido);
}

inline QStringList textos(const InteracaoRoteiro& r) {
    QStringList t;
    // The message box texts, in the order the boxes appeared.
    for (const CaixaMensagem& c : r.caixas()) t << c.texto;
    return t;
}

}  // namespace emissor::teste
