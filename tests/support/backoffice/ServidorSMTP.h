#pragma once
// A real SMTP server on loopback for the e-mail tests: tests/support/servidor_smtp.py under
// Debian's Python (aiosmtpd), with throwaway certificates made by openssl in a temporary
// folder. Received messages are read back from the server's own parse (<n>.json) and the
// saved <n>.eml. A server that cannot start fails the test.
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace emissor::teste {

// Certificates made once per test program: a CA, a server certificate for 127.0.0.1 signed
// by it, one for another host name signed by it, and one for 127.0.0.1 signed by another CA.
class CertificadosTeste {
public:
    CertificadosTeste();
    bool valido() const { return m_valido; }
    QString erro() const { return m_erro; }
    QString ca() const;                              // the file a store would name as its extra CA
    QString certificado(const QString& tipo) const;  // "bom", "outroHost", "outraCA"
    QString chave(const QString& tipo) const;

private:
    bool openssl(const QStringList& argumentos);
    bool assina(const QString& tipo, const QString& ca, const QString& alternativo);

    QTemporaryDir m_pasta;
    bool m_valido = false;
    QString m_erro;
};

struct OpcoesServidorSMTP {
    QString modo = QStringLiteral("simples");  // "simples", "starttls", "implicito"
    QString certificado = QStringLiteral("bom");
    QString usuario;  // with a user, authentication is required
    QString senha;
    bool cai = false;  // drops the connection in the middle of the message
};

class ServidorSMTP {
public:
    ServidorSMTP(const CertificadosTeste& certificados, const OpcoesServidorSMTP& opcoes);
    ~ServidorSMTP();
    // False (with the reason in erro()) when the server did not start.
    bool iniciado() const { return m_porta > 0; }
    QString erro() const { return m_erro; }
    int porta() const { return m_porta; }
    int recebidas() const;
    QJsonObject mensagem(int n) const;  // 1-based
    QByteArray eml(int n) const;

private:
    QTemporaryDir m_saida;
    QProcess m_processo;
    int m_porta = 0;
    QString m_erro;
};

}  // namespace emissor::teste
