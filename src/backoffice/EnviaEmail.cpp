/*
 * EnviaEmail drives one send for the operator. It asks whether to go on without internet, splits
 * the recipients, checks the SMTP account, fills a TEmail from the request and the settings, and
 * sends it off the GUI thread. Afterwards, attachments are deleted when asked, a sent e-mail gets
 * its tabmail row and the outcome is shown.
 */
#include "backoffice/EnviaEmail.h"

#include "config/AcessoConfiguracoes.h"
#include "config/Configuracoes.h"
#include "frame/EmSegundoPlano.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"
#include "frame/Relogio.h"
#include "platform/ConexaoInternet.h"

#include <QFile>

namespace emissor {

namespace {

const QString kErro = QStringLiteral("ERRO");

struct Destinatarios {
    QString primeiro;
    QString segundo;
};

Destinatarios separa(const QString& texto) {
    const qsizetype pv = texto.indexOf(QLatin1Char(';'));
    if (pv < 0) return {texto, {}};
    return {texto.left(pv).trimmed(), texto.mid(pv + 1).trimmed()};
}

// Goes on silently when connected. Otherwise only the operator's Yes continues, and No is the
// default button.
bool continuaSemInternet() {
    if (ConectadoInternet(false)) return true;
    return ExibeMensagem(QStringLiteral("Este computador parece não estar conectado na "
                                        "internet.\r\rDeseja tentar enviar o e-mail assim mesmo?"),
                         QString(),
                         EstiloWin::MB_YESNO | EstiloWin::MB_ICONQUESTION |
                             EstiloWin::MB_DEFBUTTON2) == mrSim;
}

// Steps 5 to 7: the message as the settings and the request make it.
void preenche(TEmail& e, const PedidoEmail& p, const ContaSMTP& conta, const Destinatarios& para) {
    QString nome = p.nomeRemetente.trimmed();
    if (nome.isEmpty()) nome = configuracoes().emitente.nomeFantasia;
    QString remetente = p.remetente.trimmed();
    if (remetente.isEmpty()) remetente = leTexto(ChaveConfig::Kova_Email_HomeAddr).trimmed();
    if (remetente.isEmpty()) remetente = leTexto(ChaveConfig::Kova_Geral_Email).trimmed();
    e.FromEmailAddress = {nome, remetente};
    // From and Sender get the same address, so MontaMensagem adds a Sender header only when a
    // reply-to address takes the place of From.
    e.SenderEmailAddress = {nome, remetente};
    // Each recipient's address also serves as its display name, which endereco in MensagemMIME
    // then writes as the bare address.
    e.ToEmailAddressList.append({para.primeiro, para.primeiro});
    if (!para.segundo.isEmpty()) e.ToEmailAddressList.append({para.segundo, para.segundo});
    e.Subject = p.assunto.trimmed();
    e.TextBody = p.corpo.trimmed();
    QString resposta = p.responderPara.trimmed();
    if (resposta.isEmpty()) resposta = leTexto(ChaveConfig::Kova_Email_ReplyTo).trimmed();
    e.ResponderPara = resposta;
    // The plain body also becomes the HTML body when it holds "<html>" in any case, and TextBody
    // keeps the markup too.
    if (e.TextBody.toLower().contains(QLatin1String("<html>"))) e.HtmlBody = e.TextBody;
    e.Smtp = ResolveSMTP(conta, remetente);
    e.FileAttachments = p.anexos;
}

// A failure with no error text stays silent unless the request asked for messages. Success speaks
// only when asked.
void mostraResultado(bool enviado, const PedidoEmail& p, const QString& erro) {
    if (enviado) {
        if (p.mostraSucesso) ExibeMensagem(QStringLiteral("O e-mail foi enviado."));
    } else if (p.mostraSucesso || !erro.isEmpty()) {
        QString texto = QStringLiteral("O e-mail NÃO foi enviado.");
        if (!erro.isEmpty()) texto += QStringLiteral("\r\rERRO: ") + erro;
        ExibeMensagem(texto, kErro);
    }
}

}  // namespace

bool ConectadoInternet(bool gravaLog) {
    const bool conectado = InternetDisponivel();
    if (!conectado && gravaLog) GravaLog(QStringLiteral("Sem conexão de internet"));
    return conectado;
}

bool EnviaEmail(BancoDados& banco, const PedidoEmail& pedido) {
    if (!continuaSemInternet()) return false;
    const Destinatarios para = separa(pedido.destinatarios.trimmed());
    const ContaSMTP conta = LeContaSMTP();
    // An account without a server or password stops before any TEmail exists, so nothing is
    // written to email.log.
    if (conta.servidor.isEmpty() || conta.senha.isEmpty()) {
        ExibeMensagem(QStringLiteral("Não foi possível enviar o e-mail porque o sistema não está "
                                     "configurado corretamente, verifique as configurações de "
                                     "e-mail."),
                      kErro);
        return false;
    }
    TEmail email(CaminhoLogEmail());
    preenche(email, pedido, conta, para);
    // Send runs off the GUI thread through EmSegundoPlano. Because email is captured by reference,
    // Exception is read from it afterwards.
    const bool enviado = EmSegundoPlano([&email] { return email.Send(); });
    const QString erro = enviado ? QString() : email.Exception.trimmed();
    // Deletion happens whether or not the send succeeded. A failed QFile::remove is ignored.
    if (pedido.apagaAnexos)
        for (const QString& anexo : pedido.anexos) QFile::remove(anexo);
    if (enviado) {
        // A database error here is only logged: the mail has already left, so the function still
        // answers true.
        try {
            RegistraEmailEnviado(banco, !email.HtmlBody.isEmpty(), para.primeiro,
                                 int(pedido.anexos.size()), pedido.lkCliente, email.TextBody,
                                 email.Subject);
        } catch (const ErroBanco& e) {
            GravaLog(QStringLiteral("E-mail enviado, mas não registrado em tabmail: ") + e.texto());
        }
    }
    mostraResultado(enviado, pedido, erro);
    return enviado;
}

void RegistraEmailEnviado(BancoDados& banco, bool html, const QString& destinatario, int anexos,
                          int lkCliente, const QString& corpo, const QString& assunto) {
    const QDateTime momento = agora();
    const Dialeto& d = banco.dialeto();
    Transacao t(banco);
    // Type and status are both "E". Address and subject are trimmed and cut to 50 characters,
    // while the body is stored whole. The date and time come from one clock reading.
    banco.executa(
        QStringLiteral(
            "insert into tabmail(data,hora,tipo,status,mensagem,endereco,assunto,anexos,"
            "lkcliente,tpConteudo) values(:pData,:pHora,:pTipo,:pStatus,:pMensagem,:pEndereco,"
            ":pAssunto,:pAnexos,:pLkCli,:pTpConteudo)"),
        {{QStringLiteral("pData"), d.valorData(momento.date())},
         {QStringLiteral("pHora"), d.valorDataHora(momento)},
         {QStringLiteral("pTipo"), QStringLiteral("E")},
         {QStringLiteral("pStatus"), QStringLiteral("E")},
         {QStringLiteral("pMensagem"), corpo.trimmed()},
         {QStringLiteral("pEndereco"), destinatario.trimmed().left(50)},
         {QStringLiteral("pAssunto"), assunto.trimmed().left(50)},
         {QStringLiteral("pAnexos"), anexos},
         {QStringLiteral("pLkCli"), lkCliente},
         {QStringLiteral("pTpConteudo"), html ? QStringLiteral("html") : QStringLiteral("text")}});
    // Reached only when the insert did not throw. An ErroBanco from executa reaches EnviaEmail
    // instead.
    t.confirma();
}

}  // namespace emissor
