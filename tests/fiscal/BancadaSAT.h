/*
 * Creates a SAT client bound to the simulator library for one test, with one temporary folder as
 * the simulator's state and another for the log and the saved sales and cancellations. The
 * constructor sets the simulator variables before it builds and initializes the client, and the
 * destructor releases the client before clearing them. ativa runs activation and then signature
 * association, falha writes a fault file into the state folder, and salvas lists what the client
 * saved in a data subfolder.
 */
#pragma once
// A SAT client bound to the simulator library with a private device state (SATSIM_DIR, read by
// the library at every call), a fixed device clock and its own folders.
#include "fiscal/ClienteSAT.h"
#include "fiscal/ConfiguraSAT.h"
#include "fiscal/FabricantesSAT.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace emissor::teste {

inline const QString kCnpjContribuinte = QStringLiteral("08723218000186");
inline const char* const kInicio = "2024-06-12T15:30:45";

// Opens write-only plus the given mode and reports success only when the file opened and every
// byte of the content was written.
inline bool escreve(const QString& caminho, const QByteArray& conteudo, QIODevice::OpenMode modo) {
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly | modo) && f.write(conteudo) == conteudo.size();
}

struct Bancada {
    QTemporaryDir estado;
    QTemporaryDir dados;
    QByteArray codigo = "12345678";
    std::unique_ptr<ClienteSAT> sat;

    Bancada() {
        qputenv("SATSIM_DIR", estado.path().toUtf8());
        qputenv("SATSIM_AGORA", kInicio);
        ConfiguracaoSAT c;
        c.fabricante = kFabricanteSimulador;
        c.convencao = ConvencaoFabricanteSAT(kFabricanteSimulador);
        c.biblioteca = QStringLiteral(SATSIM_BIBLIOTECA);
        c.arquivoLog = dados.filePath(QStringLiteral("SAT.log"));
        c.cnpjSoftwareHouse = kCNPJSoftwareHouse;
        c.cnpjEmitente = kCnpjContribuinte;
        c.pastaVendas = dados.filePath(QStringLiteral("XML"));
        c.salvaVendas = true;
        c.pastaCancelamentos = dados.filePath(QStringLiteral("Cancelados"));
        c.salvaCancelamentos = true;
        // The lambda captures this, so the client reads codigo each time it asks and a test can
        // change the activation code after construction.
        c.codigoDeAtivacao = [this] { return codigo; };
        c.signAC = [] { return kSignACTeste.toLatin1(); };
        c.configurada = true;
        sat = std::make_unique<ClienteSAT>(c);
        const Resultado<void> inicio = sat->Inicializar();
        // A failed initialization only warns, so construction goes on and the failure surfaces in
        // the calls that follow.
        if (!inicio) qWarning("%s", qPrintable(inicio.erro()));
    }
    ~Bancada() {
        // The client is released while both variables still point at this bench's state folder and
        // clock.
        sat.reset();
        qunsetenv("SATSIM_DIR");
        qunsetenv("SATSIM_AGORA");
    }
    bool ativa() {
        // Both steps must be accepted, and && skips the association when activation is refused.
        return sat->AtivarSAT(kCnpjContribuinte, 35).aceito &&
               sat->AssociarAssinatura(kCNPJSoftwareHouse + kCnpjContribuinte, kSignACTeste).aceito;
    }
    bool falha(const QByteArray& falhas) const {
        // Truncate replaces any faults written before.
        return escreve(estado.filePath(QStringLiteral("falhas.ini")), falhas, QIODevice::Truncate);
    }
    QStringList salvas(const char* pasta) const {
        return QDir(dados.filePath(QLatin1String(pasta))).entryList(QDir::Files);
    }
};

}  // namespace emissor::teste
