/*
 * Throwaway store for the e-mail tests. The constructor resets context and settings, then creates
 * and installs a database and its TKOVAINI inside the LogTeste folder. It points the data and temp
 * paths there and reports the internet as always available. The destructor undoes these steps.
 * configuraSMTP then stores an account aimed at a loopback server.
 */
#include "support/backoffice/LojaEmail.h"

#include "config/AcessoConfiguracoes.h"
#include "config/Configuracoes.h"
#include "frame/ContextoAplicacao.h"
#include "platform/ArquivoIni.h"
#include "platform/ConexaoInternet.h"

namespace emissor::teste {

LojaEmail::LojaEmail(Motor motor) {
    reiniciaContexto();
    reiniciaConfiguracoes();
    // The log's temporary folder doubles as the data root. Because log is the first member it is
    // destroyed last, so it outlives the database.
    banco = novaLoja(motor, log.pasta(), true, true);
    instalaBanco(banco.get());
    kovaini = std::make_unique<KovainiInstalado>(*banco);
    // The trailing slash matters: the paths below are made by plain concatenation.
    ambiente().pastaDados = log.pasta() + QLatin1Char('/');
    ambiente().pastaTemp = log.pasta() + QStringLiteral("/temp/");
    QDir().mkpath(ambiente().pastaTemp);
    QDir().mkpath(ambiente().pastaDados + QStringLiteral("VIz.uvu"));
    ambiente().iniPreferencias = std::make_unique<ArquivoIni>(
        ambiente().pastaDados + QStringLiteral("VIz.uvu/CFe.Preferencias.ini"));
    configuracoes().emitente.nomeFantasia = QStringLiteral("Loja Demonstração");
    configuracoes().emitente.razaoSocial = QStringLiteral("Loja <Demo> & Filhos Ltda");
    configuracoes().emitente.cnpj = QStringLiteral("11.222.333/0001-81");
    defineInternetDisponivel([] { return true; });
}

LojaEmail::~LojaEmail() {
    // Teardown order: the TKOVAINI installer goes before the database is uninstalled, and the
    // context is reset last.
    defineInternetDisponivel({});
    kovaini.reset();
    instalaBanco(nullptr);
    reiniciaContexto();
    reiniciaConfiguracoes();
}

bool LojaEmail::configuraSMTP(const ServidorSMTP& servidor, const CertificadosTeste& certificados,
                              const QString& senha) {
    // The && chain stops at the first failed write, so a false result can leave the earlier keys
    // written. The port comes from the running server.
    return gravaTexto(ChaveConfig::Kova_Email_SMTPServer, QStringLiteral("127.0.0.1")) &&
           gravaTexto(ChaveConfig::Kova_Email_Password, senha) &&
           gravaTexto(ChaveConfig::Kova_Email_LoginServer, QStringLiteral("loja@demo.teste")) &&
           gravaInteiro(ChaveConfig::Kova_Email_PortaSMTP, servidor.porta()) &&
           gravaBooleano(ChaveConfig::Kova_Email_RequerSSL, true) &&
           gravaTexto(ChaveConfig::Kova_Email_HomeAddr, QStringLiteral("loja@demo.teste")) &&
           gravaTexto(ChaveConfig::Pref_Email_ArquivoCA, certificados.ca());
}

int LojaEmail::linhas(const QString& sql) {
    QSqlQuery q = banco->executa(sql);
    // Returns -1 when the query yields no row, which is distinct from a count of zero.
    return q.next() ? q.value(0).toInt() : -1;
}

}  // namespace emissor::teste
