// Test helpers for the SAT simulator: the library loaded by path like a maker's library, a
// private state folder per test, the sale fixtures and answer parsing.
#pragma once

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <memory>

namespace satsimteste {

// The public signatures, declared here as a checkout would (the library is never linked).
using FnAtivarSAT = char* (*)(int, int, const char*, const char*, int);
using FnTexto = char* (*)(int, const char*, const char*);
using FnCancelar = char* (*)(int, const char*, const char*, const char*);
using FnSessao = char* (*)(int);
using FnCodigo = char* (*)(int, const char*);
using FnNumeroSessao = char* (*)(int, const char*, int);
using FnAssociar = char* (*)(int, const char*, const char*, const char*);
using FnTrocar = char* (*)(int, const char*, int, const char*, const char*);

inline const char* const kCodigo = "12345678";
inline const char* const kCnpjContribuinte = "08723218000186";
inline const char* const kCnpjSoftwareHouse = "16716114000172";
inline const char* const kSignACTeste = "SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT";

struct FuncoesSat {
    FnAtivarSAT AtivarSAT = nullptr;
    FnTexto ComunicarCertificadoICPBRASIL = nullptr;
    FnTexto EnviarDadosVenda = nullptr;
    FnCancelar CancelarUltimaVenda = nullptr;
    FnSessao ConsultarSAT = nullptr;
    FnTexto TesteFimAFim = nullptr;
    FnCodigo ConsultarStatusOperacional = nullptr;
    FnNumeroSessao ConsultarNumeroSessao = nullptr;
    FnTexto ConfigurarInterfaceDeRede = nullptr;
    FnAssociar AssociarAssinatura = nullptr;
    FnCodigo AtualizarSoftwareSAT = nullptr;
    FnCodigo ExtrairLogs = nullptr;
    FnCodigo BloquearSAT = nullptr;
    FnCodigo DesbloquearSAT = nullptr;
    FnTrocar TrocarCodigoDeAtivacao = nullptr;
    FnCodigo ConsultarUltimaSessaoFiscal = nullptr;
};

// The library, loaded from the build folder by path.
class BibliotecaSat {
public:
    BibliotecaSat() : lib_(QStringLiteral(SATSIM_BIBLIOTECA)) {}

    // Loads and resolves every function; answers the fault, or an empty text.
    QString carrega() {
        if (!lib_.load()) return lib_.errorString();
        QString faltando;
        const auto resolve = [&](auto& ponteiro, const char* nome) {
            ponteiro =
                reinterpret_cast<std::remove_reference_t<decltype(ponteiro)>>(lib_.resolve(nome));
            if (!ponteiro) faltando += QLatin1String(nome) + QLatin1Char(' ');
        };
        resolve(f.AtivarSAT, "AtivarSAT");
        resolve(f.ComunicarCertificadoICPBRASIL, "ComunicarCertificadoICPBRASIL");
        resolve(f.EnviarDadosVenda, "EnviarDadosVenda");
        resolve(f.CancelarUltimaVenda, "CancelarUltimaVenda");
        resolve(f.ConsultarSAT, "ConsultarSAT");
        resolve(f.TesteFimAFim, "TesteFimAFim");
        resolve(f.ConsultarStatusOperacional, "ConsultarStatusOperacional");
        resolve(f.ConsultarNumeroSessao, "ConsultarNumeroSessao");
        resolve(f.ConfigurarInterfaceDeRede, "ConfigurarInterfaceDeRede");
        resolve(f.AssociarAssinatura, "AssociarAssinatura");
        resolve(f.AtualizarSoftwareSAT, "AtualizarSoftwareSAT");
        resolve(f.ExtrairLogs, "ExtrairLogs");
        resolve(f.BloquearSAT, "BloquearSAT");
        resolve(f.DesbloquearSAT, "DesbloquearSAT");
        resolve(f.TrocarCodigoDeAtivacao, "TrocarCodigoDeAtivacao");
        resolve(f.ConsultarUltimaSessaoFiscal, "ConsultarUltimaSessaoFiscal");
        return faltando.isEmpty() ? QString() : QStringLiteral("funções ausentes: ") + faltando;
    }
    bool descarrega() {
        f = {};
        return lib_.unload();
    }
    QString caminho() const { return lib_.fileName(); }

    FuncoesSat f;

private:
    QLibrary lib_;
};

// A fresh state folder, pointed to by SATSIM_DIR while the object lives.
class PastaSat {
public:
    PastaSat() { qputenv("SATSIM_DIR", dir_.path().toUtf8()); }
    ~PastaSat() {
        qunsetenv("SATSIM_DIR");
        qunsetenv("SATSIM_AGORA");
    }
    QString caminho(const QString& nome = {}) const {
        return nome.isEmpty() ? dir_.path() : dir_.filePath(nome);
    }
    bool escreve(const QString& nome, const QByteArray& conteudo) const {
        QFile arq(caminho(nome));
        return arq.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               arq.write(conteudo) == conteudo.size();
    }
    bool acrescenta(const QString& nome, const QByteArray& conteudo) const {
        QFile arq(caminho(nome));
        return arq.open(QIODevice::Append) && arq.write(conteudo) == conteudo.size();
    }

private:
    QTemporaryDir dir_;
};

inline QStringList campos(const char* resposta) {
    return resposta ? QString::fromUtf8(resposta).split(QLatin1Char('|')) : QStringList();
}

inline QByteArray leArquivo(const QString& caminho) {
    QFile arq(caminho);
    return arq.open(QIODevice::ReadOnly) ? arq.readAll() : QByteArray();
}

// Clock of the device for the next calls ("AAAA-MM-DDTHH:MM:SS").
inline void defineAgora(const char* quando) { qputenv("SATSIM_AGORA", quando); }

// The device's clock `segundos` after `inicio` ("AAAA-MM-DDTHH:MM:SS", local time).
inline void defineAgora(const char* inicio, qint64 segundos) {
    const QDateTime t = QDateTime::fromString(QLatin1String(inicio), Qt::ISODate).addSecs(segundos);
    qputenv("SATSIM_AGORA", t.toString(Qt::ISODate).toLatin1());
}

// An environment variable set (or removed, for a null value) while the object lives.
class VariavelTemporaria {
public:
    VariavelTemporaria(const char* nome, const QByteArray& valor)
        : nome_(nome), anterior_(qgetenv(nome)), havia_(qEnvironmentVariableIsSet(nome)) {
        if (valor.isNull())
            qunsetenv(nome);
        else
            qputenv(nome, valor);
    }
    ~VariavelTemporaria() {
        if (havia_)
            qputenv(nome_, anterior_);
        else
            qunsetenv(nome_);
    }
    VariavelTemporaria(const VariavelTemporaria&) = delete;
    VariavelTemporaria& operator=(const VariavelTemporaria&) = delete;

private:
    const char* nome_;
    QByteArray anterior_;
    bool havia_;
};

// Mod-11 check digit of an access key, written here independently of the simulator.
inline int digitoChave(const QString& digitos43) {
    int soma = 0;
    int peso = 2;
    for (int i = digitos43.size() - 1; i >= 0; --i) {
        soma += digitos43.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int dv = 11 - soma % 11;
    return dv >= 10 ? 0 : dv;
}

// One of the example documents in dados/.
inline QByteArray fixture(const char* nome) {
    return leArquivo(QFINDTESTDATA(QStringLiteral("dados/") + QLatin1String(nome)));
}

// Activation and AC link with the test values; answers the fault, or an empty text.
inline QString ativaEAssocia(const FuncoesSat& f) {
    const QStringList a = campos(f.AtivarSAT(1, 1, kCodigo, kCnpjContribuinte, 35));
    if (a.value(1) != QLatin1String("04000"))
        return QStringLiteral("AtivarSAT: ") + a.join(QLatin1Char('|'));
    const QByteArray cnpjs = QByteArray(kCnpjSoftwareHouse) + kCnpjContribuinte;
    const QStringList b = campos(f.AssociarAssinatura(2, kCodigo, cnpjs.constData(), kSignACTeste));
    if (b.value(1) != QLatin1String("13000"))
        return QStringLiteral("AssociarAssinatura: ") + b.join(QLatin1Char('|'));
    return {};
}

// The CF-e XML inside a sale or cancellation answer (field 7, Base64).
inline QByteArray xmlDaResposta(const QStringList& resposta) {
    return QByteArray::fromBase64(resposta.value(6).toLatin1());
}

// A loaded library over a fresh state folder and the sale call, shared by the sale tests: the
// test class's init() and cleanup() call prepara() and desfaz().
class BancadaVenda {
protected:
    void prepara() {
        pasta_ = std::make_unique<PastaSat>();
        const QString erro = bib_.carrega();
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        defineAgora("2024-06-12T15:30:45");
    }
    void desfaz() {
        bib_.descarrega();
        pasta_.reset();
    }
    QStringList vende(const QByteArray& xml, const char* codigo = kCodigo) {
        return campos(bib_.f.EnviarDadosVenda(++sessao_, codigo, xml.constData()));
    }
    std::unique_ptr<PastaSat> pasta_;
    BibliotecaSat bib_;
    int sessao_ = 100;
};

}  // namespace satsimteste
