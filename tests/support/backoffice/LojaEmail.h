#pragma once
// A store for the e-mail tests: a fresh database (tabmail, TabCFe), its TKOVAINI, a data root
// with the workstation's preferences file, and the SMTP account pointed at a loopback server
// whose certificate the test CA signs.
#include "backoffice/EnviaEmail.h"
#include "support/BancoTeste.h"
#include "support/InteracaoRoteiro.h"
#include "support/KovainiTeste.h"
#include "support/LogTeste.h"
#include "support/backoffice/ServidorSMTP.h"

#include <QSqlQuery>
#include <memory>

namespace emissor::teste {

struct LojaEmail {
    LogTeste log;
    std::unique_ptr<BancoDados> banco;
    std::unique_ptr<KovainiInstalado> kovaini;

    explicit LojaEmail(Motor motor);
    ~LojaEmail();
    // Email section of TABKOVAINI and the preferences for this server; TLS implicit.
    [[nodiscard]] bool configuraSMTP(const ServidorSMTP& servidor,
                                     const CertificadosTeste& certificados,
                                     const QString& senha = QStringLiteral("Senha-Secreta-42"));
    int linhas(const QString& sql);
};

}  // namespace emissor::teste
