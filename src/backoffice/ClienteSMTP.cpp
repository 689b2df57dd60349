/*
 * Sends an already composed message over SMTP through libcurl's easy interface. EnviaPorSMTP gets
 * the function table and builds a Sessao. Its envia checks the host, then sets the URL, time-outs,
 * TLS, credentials and envelope, and streams the message through lePedaco during one easy_perform.
 * The Sessao owns the curl handle, the recipient list and every byte buffer and error buffer
 * handed to libcurl, so all of them live as long as the session. A failure code becomes a
 * Portuguese reason followed by libcurl's detail.
 */
#include "backoffice/ClienteSMTP.h"

#include "backoffice/CurlDinamica.h"
#include "backoffice/Email.h"

#include <QRegularExpression>

#include <cstring>
#include <memory>

namespace emissor {

namespace {

struct Leitura {
    const QByteArray* dados;
    qsizetype posicao = 0;
};

// This is libcurl's read callback. It copies at most tamanho*quantos bytes from the current
// position and advances it. For a 100-byte message and a 16384-byte buffer, the first call returns
// 100 and the next returns 0, which ends the upload.
size_t lePedaco(char* destino, size_t tamanho, size_t quantos, void* contexto) {
    auto* l = static_cast<Leitura*>(contexto);
    const qsizetype n =
        std::min<qsizetype>(qsizetype(tamanho * quantos), l->dados->size() - l->posicao);
    std::memcpy(destino, l->dados->constData() + l->posicao, size_t(n));
    l->posicao += n;
    return size_t(n);
}

struct LiberaCurl {
    const FuncoesCurl* f;
    void operator()(CURL* c) const { f->easy_cleanup(c); }
};
struct LiberaLista {
    const FuncoesCurl* f;
    void operator()(curl_slist* l) const { f->slist_free_all(l); }
};

// Groups libcurl codes into reasons an operator can act on; any code not listed reads as the
// server refusing the message.
QString motivo(CURLcode codigo) {
    switch (codigo) {
        case CURLE_COULDNT_RESOLVE_HOST:
            return QStringLiteral("Servidor SMTP não encontrado");
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
            return QStringLiteral("Não foi possível conectar ao servidor SMTP");
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
            return QStringLiteral("O certificado do servidor SMTP não foi aceito");
        case CURLE_SSL_CONNECT_ERROR:
            return QStringLiteral("Falha na conexão segura (TLS) com o servidor SMTP");
        case CURLE_USE_SSL_FAILED:
            return QStringLiteral("O servidor SMTP não oferece conexão segura (STARTTLS)");
        case CURLE_LOGIN_DENIED:
            return QStringLiteral("Usuário ou senha do e-mail recusados pelo servidor");
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_WEIRD_SERVER_REPLY:
            return QStringLiteral("A conexão com o servidor SMTP foi interrompida");
        default:
            return QStringLiteral("O servidor SMTP recusou a mensagem");
    }
}

// A host name or address only: nothing that would change the URL's meaning.
bool hostValido(const QString& host) {
    // The pattern is anchored and allows only letters, digits, dots and hyphens. So "/", ":", "@"
    // or spaces are rejected and cannot add a path, port or credentials to the URL.
    static const QRegularExpression padrao(QStringLiteral("^[A-Za-z0-9.-]+$"));
    return padrao.match(host).hasMatch();
}

class Sessao {
public:
    Sessao(const FuncoesCurl& f, TEmail& email, const QByteArray& mensagem)
        : m_f(f),
          m_email(email),
          m_leitura{&mensagem},
          m_curl(f.easy_init(), LiberaCurl{&f}),
          m_destinatarios(nullptr, LiberaLista{&f}) {}
    Resultado<void> envia();

private:
    // Passes only the buffer's pointer; callers keep each buffer in a member so that it lives as
    // long as the session.
    void opcao(CURLoption o, const QByteArray& valor) {
        m_f.easy_setopt(m_curl.get(), o, valor.constData());
    }
    void configuraTLS();
    void configuraEnvelope();

    const FuncoesCurl& m_f;
    TEmail& m_email;
    Leitura m_leitura;
    std::unique_ptr<CURL, LiberaCurl> m_curl;
    std::unique_ptr<curl_slist, LiberaLista> m_destinatarios;
    QByteArray m_url, m_usuario, m_senha, m_de, m_ca;
    // Zeroed so that an empty first byte means libcurl wrote no message.
    char m_erro[CURL_ERROR_SIZE] = {};
};

void Sessao::configuraTLS() {
    const TEmailSmtp& s = m_email.Smtp;
    CURL* c = m_curl.get();
    if (!s.SSL) {
        m_f.easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_NONE));
        return;
    }
    m_email.GravaLOGEmail(QStringLiteral("Configurando SSL"));
    // CURLUSESSL_ALL makes the transfer fail rather than continue in plain text when TLS cannot be
    // had. TLS 1.2 is the lowest version accepted.
    m_f.easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    m_f.easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    // A configured CA file is used for verification, and the system certificate directory is set
    // alongside it.
    if (!s.ArquivoCA.isEmpty()) {
        m_ca = s.ArquivoCA.toLocal8Bit();
        opcao(CURLOPT_CAINFO, m_ca);
        opcao(CURLOPT_CAPATH, QByteArrayLiteral("/etc/ssl/certs"));
    }
    // Turning off both the peer and the host-name checks comes from the store's settings; a
    // warning goes to the e-mail log.
    if (!s.VerificaCertificado) {
        m_email.GravaLOGEmail(QStringLiteral(
            "ATENÇÃO: o certificado do servidor SMTP não é verificado (configuração da loja)"));
        m_f.easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 0L);
        m_f.easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 0L);
    }
}

void Sessao::configuraEnvelope() {
    // The Sender address is the envelope sender when it is set; otherwise the From address is
    // used.
    const TEmailAddress& remetente = m_email.SenderEmailAddress.Email.isEmpty()
                                         ? m_email.FromEmailAddress
                                         : m_email.SenderEmailAddress;
    m_de = '<' + remetente.Email.trimmed().toUtf8() + '>';
    opcao(CURLOPT_MAIL_FROM, m_de);
    for (const TEmailAddress& a : m_email.ToEmailAddressList) {
        const QByteArray para = '<' + a.Email.trimmed().toUtf8() + '>';
        // Ownership of the list passes to slist_append through release and comes back as the new
        // head through reset.
        m_destinatarios.reset(m_f.slist_append(m_destinatarios.release(), para.constData()));
    }
    m_f.easy_setopt(m_curl.get(), CURLOPT_MAIL_RCPT, m_destinatarios.get());
}

Resultado<void> Sessao::envia() {
    const TEmailSmtp& s = m_email.Smtp;
    CURL* c = m_curl.get();
    if (!c) return Falha{QStringLiteral("Não foi possível iniciar o cliente SMTP")};
    if (!hostValido(s.Address))
        return Falha{QStringLiteral("Servidor SMTP inválido: ") + s.Address};
    m_url =
        QStringLiteral("%1://%2:%3")
            .arg(s.SSL && !s.STARTTLS ? QStringLiteral("smtps") : QStringLiteral("smtp"), s.Address)
            .arg(s.Port)
            .toUtf8();
    opcao(CURLOPT_URL, m_url);
    // Limits the handle to the SMTP schemes and bypasses any proxy for every host.
    opcao(CURLOPT_PROTOCOLS_STR, QByteArrayLiteral("smtp,smtps"));
    opcao(CURLOPT_NOPROXY, QByteArrayLiteral("*"));
    // Keeps libcurl from using signals for its time-outs.
    m_f.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    m_f.easy_setopt(c, CURLOPT_ERRORBUFFER, m_erro);
    m_f.easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 60L);
    m_f.easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);  // the 60-second read time-out
    // A rate under 1 byte per second for 60 seconds aborts the transfer.
    m_f.easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    configuraTLS();
    // Credentials are set only when both the user and the password are non-empty.
    if (!s.User.isEmpty() && !s.Password.isEmpty()) {
        if (!s.SSL)
            m_email.GravaLOGEmail(
                QStringLiteral("ATENÇÃO: autenticação sem conexão segura (configuração da loja)"));
        m_usuario = s.User.toUtf8();
        m_senha = s.Password.toUtf8();
        opcao(CURLOPT_USERNAME, m_usuario);
        opcao(CURLOPT_PASSWORD, m_senha);
    }
    configuraEnvelope();
    m_f.easy_setopt(c, CURLOPT_READFUNCTION, &lePedaco);
    m_f.easy_setopt(c, CURLOPT_READDATA, &m_leitura);
    // In upload mode the body is pulled through the read callback; the size given is that of the
    // whole message.
    m_f.easy_setopt(c, CURLOPT_UPLOAD, 1L);
    m_f.easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(m_leitura.dados->size()));
    m_email.GravaLOGEmail(
        QStringLiteral("Conectando ao servidor SMTP: %1%2 - Porta: %3 - Usuário: %4")
            .arg(s.Address, s.SSL ? QStringLiteral(" (SSL)") : QString())
            .arg(s.Port)
            .arg(s.User));
    m_email.GravaLOGEmail(QStringLiteral("Conectado! Enviando email \"%1\"").arg(m_email.Subject));
    const CURLcode r = m_f.easy_perform(c);
    m_email.GravaLOGEmail(QStringLiteral("Desconectando do servidor SMTP"));
    if (r == CURLE_OK) return {};
    // The error buffer's text is preferred over the code's generic text. Either one is put in
    // parentheses after the reason, as in "Servidor SMTP não encontrado (...)".
    const QString detalhe =
        m_erro[0] ? QString::fromUtf8(m_erro) : QString::fromUtf8(m_f.easy_strerror(r));
    return Falha{motivo(r) + QStringLiteral(" (") + detalhe.trimmed() + QLatin1Char(')')};
}

}  // namespace

Resultado<void> EnviaPorSMTP(TEmail& email, const QByteArray& mensagem) {
    const Resultado<const FuncoesCurl*> curl = Curl();
    if (!curl) return Falha{curl.erro()};
    Sessao sessao(**curl, email, mensagem);
    return sessao.envia();
}

}  // namespace emissor
