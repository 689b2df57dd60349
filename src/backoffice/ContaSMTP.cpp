// The SMTP account of the settings and the port and TLS rules.
#include "backoffice/EnviaEmail.h"

#include "config/AcessoConfiguracoes.h"
#include "frame/CifraTexto.h"
#include "frame/ConfigConexao.h"

namespace emissor {

namespace {

const QString kHostPortaSSL = QStringLiteral("smtp.gmail.com");
const QStringList kHostsSTARTTLS = {QStringLiteral("smtp.office365.com"),
                                    QStringLiteral("smtp-mail.outlook.com")};
const QString kCaixaSuporte = QStringLiteral("suporte@veldar.com.br");

// The back office writes the password in clear; a value written in the connection cipher
// (as veldar.ini's secrets are) is read through it.
QString senhaGravada(const QString& gravada) {
    const QString chave =
        leTexto(ChaveConfig::Veldar_Seguranca_ChaveConexao, SegredosConexao::chaveConexaoPadrao());
    const std::optional<QString> clara = CifraTexto(gravada, DirecaoCifra::Decifrar, chave);
    return clara ? *clara : gravada;
}

}  // namespace

ContaSMTP LeContaSMTP() {
    ContaSMTP c;
    c.servidor = leTexto(ChaveConfig::Kova_Email_SMTPServer).trimmed();
    c.senha = senhaGravada(leTexto(ChaveConfig::Kova_Email_Password));
    c.login = leTexto(ChaveConfig::Kova_Email_LoginServer).trimmed();
    c.porta = leInteiro(ChaveConfig::Kova_Email_PortaSMTP);
    c.requerSSL = leBooleano(ChaveConfig::Kova_Email_RequerSSL);
    c.arquivoCA = leTexto(ChaveConfig::Pref_Email_ArquivoCA).trimmed();
    c.verificaCertificado = leBooleano(ChaveConfig::Pref_Email_VerificaCertificado);
    return c;
}

TEmailSmtp ResolveSMTP(const ContaSMTP& conta, const QString& remetente) {
    TEmailSmtp s;
    s.Address = conta.servidor;
    s.Password = conta.senha;
    s.User = conta.login.isEmpty() ? remetente : conta.login;
    if (remetente.compare(kCaixaSuporte, Qt::CaseInsensitive) == 0) s.User = remetente;
    s.Port = conta.porta;
    s.SSL = conta.requerSSL;
    const QString host = conta.servidor.toLower();
    if (s.Port == 0) {
        s.SSL = true;
        s.Port = host == kHostPortaSSL ? 465 : 587;
    }
    // The submission ports and the hosts that ask for it upgrade a plain connection; any
    // other port with TLS is implicit TLS.
    s.STARTTLS = s.SSL && (kHostsSTARTTLS.contains(host) || s.Port == 587 || s.Port == 25);
    s.ArquivoCA = conta.arquivoCA;
    s.VerificaCertificado = conta.verificaCertificado;
    return s;
}

}  // namespace emissor
