/*
 * Sends a month's CF-e XML files to the accountant. EnviaXMLContador asks for MM/yyyy and turns
 * the answer into the month's first day with MesDaResposta. With the buttons disabled and a busy
 * cursor, it runs enviaMes and catches and shows any database error. enviaMes reads the CF-e
 * emitted in that month, asks for the address and has it confirmed, zips the XML with CriaZipXML
 * in the temporary folder and sends the zip through enviaZip. When the send fails, the operator
 * may copy the zip to Documents or to another folder. Once the address is confirmed, the temporary
 * zip is removed whatever the outcome.
 */
#include "fiscal/EnviaXMLContador.h"

#include "backoffice/ArquivoCompactado.h"
#include "backoffice/EnviaEmail.h"
#include "config/AcessoConfiguracoes.h"
#include "config/Configuracoes.h"
#include "fiscal/InteracaoFiscal.h"
#include "fiscal/RegistroCFe.h"
#include "fiscal/SalvaArquivo.h"
#include "frame/ContextoAplicacao.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"
#include "frame/Relogio.h"
#include "frame/Utilitarios.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace emissor {

namespace {

const QString kErro = QStringLiteral("ERRO");

std::optional<QString> pedeMes(QString& proposto) {
    // proposto is an out parameter holding the current month, so the caller can quote it as the
    // example in the format error even if the operator typed something else.
    proposto = agora().toString(QStringLiteral("MM/yyyy"));
    const auto r = interacao().pedeTexto(
        {QStringLiteral("Enviar arquivos XML"),
         QStringLiteral("Informe o mês/ano de emissão dos cupons para envio:"), proposto});
    // Cancel and a blank answer both end the option.
    if (!r || r->trimmed().isEmpty()) return std::nullopt;
    return r->trimmed();
}

std::optional<QString> pedeEndereco() {
    // Starts from the last address whose send succeeded, because enviaZip saves it only then.
    QString endereco = leTexto(ChaveConfig::Pref_Email_EnviarXML);
    for (;;) {
        const auto r = interacao().pedeTexto(
            {QStringLiteral("Enviar e-mail"), QStringLiteral("Enviar o e-mail para:"), endereco});
        if (!r) return std::nullopt;
        endereco = r->trimmed();
        // A blank answer reminds the operator and asks again. A non-empty result from
        // VerificaFormatoEmail means the format was refused, and the box reopens with that text.
        if (endereco.isEmpty())
            ExibeMensagem(QStringLiteral("Digite o endereço de e-mail."));
        else if (!VerificaFormatoEmail(endereco).isEmpty())
            ExibeMensagem(QStringLiteral("O endereço de e-mail \"%1\" não é válido!").arg(endereco),
                          kErro);
        else
            return endereco;
    }
}

bool confirma(qsizetype quantos, const QString& endereco) {
    // MB_DEFBUTTON2 makes No the default answer, so pressing Enter does not send.
    return ExibeMensagem(QStringLiteral("Quantidade de arquivos XML que serão enviados: %1\r\r"
                                        "O e-mail será enviado para: %2\r\rConfirma o envio?")
                             .arg(quantos)
                             .arg(endereco),
                         QString(),
                         EstiloWin::MB_YESNO | EstiloWin::MB_ICONQUESTION |
                             EstiloWin::MB_DEFBUTTON2) == mrSim;
}

// The operator may keep the zip that was not sent.
void ofereceGuardar(const QString& zip) {
    if (ExibeMensagem(QStringLiteral("O e-mail NÃO foi enviado. Deseja salvar o arquivo "
                                     "compactado na pasta \"Meus documentos\"?"),
                      QString(), EstiloWin::MB_YESNO | EstiloWin::MB_ICONWARNING) != mrSim)
        return;
    const QString pasta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                          QStringLiteral("/Arquivos XML de cupons emitidos");
    QDir().mkpath(pasta);  // a failure shows as the copy's
    const QString destino = pasta + QLatin1Char('/') + QFileInfo(zip).fileName();
    GravaLog(QStringLiteral("Copiando \"%1\" para \"%2\"").arg(zip, destino));
    const Resultado<void> copiado = CopiaArquivo(zip, destino, true);
    // After a successful copy, the folder is opened and nothing more is asked.
    if (copiado) return interacaoFiscal().abrePasta(pasta);
    GravaLog(QStringLiteral("Cópia não feita: ") + copiado.erro());
    ExibeMensagem(QStringLiteral("ERRO - O arquivo NÃO foi copiado!"), kErro);
    // After a failed copy, the operator may choose another folder through SalvaEmOutraPasta.
    if (ExibeMensagem(QStringLiteral("Deseja tentar salvar em outra pasta?"), QString(),
                      EstiloWin::MB_YESNO | EstiloWin::MB_ICONQUESTION) == mrSim)
        SalvaEmOutraPasta(zip);
}

void enviaZip(BancoDados& banco, Andamento& andamento, const ZipXML& zip, const QString& mes,
              const QString& endereco) {
    andamento.detalhe(QStringLiteral("Aguarde, enviando e-mail..."));
    PedidoEmail p;
    p.destinatarios = endereco;
    p.anexos = {zip.caminho};
    p.corpo = QStringLiteral(
                  "Em anexo os arquivos XML de Cupons Fiscais Eletrônicos (CF-e-SAT) "
                  "emitidos em %1.")
                  .arg(mes);
    p.assunto = QStringLiteral("Arquivos XML de CF-e-SAT emtidos em %1 - CNPJ %2")
                    .arg(mes, configuracoes().emitente.cnpj);
    if (EnviaEmail(banco, p)) {
        // The address is saved only after a successful send, so it becomes the next proposal.
        gravaTexto(ChaveConfig::Pref_Email_EnviarXML, endereco);
        ExibeMensagem(QStringLiteral("O e-mail foi enviado."));
    } else {
        ofereceGuardar(zip.caminho);
    }
}

void enviaMes(BancoDados& banco, Andamento& andamento, const QString& mes, const QDate& inicio) {
    // The range runs from midnight of the first day to midnight of the next month's first day;
    // addMonths(1) rolls December into January of the next year.
    const QList<QSqlRecord> linhas = RegistroCFe(banco).EmitidosEntre(
        QDateTime(inicio, QTime(0, 0)), QDateTime(inicio.addMonths(1), QTime(0, 0)));
    if (linhas.isEmpty()) {
        ExibeMensagem(
            QStringLiteral("Não foram emitidos Cupons Fiscais Eletrônicos no mês %1.").arg(mes));
        return;
    }
    const std::optional<QString> endereco = pedeEndereco();
    if (!endereco || !confirma(linhas.size(), *endereco)) return;
    andamento.detalhe(QStringLiteral("Criando arquivo zip..."));
    // The slash of the month becomes an underscore, giving Arquivos_XML_CFe_MM_AAAA_ followed by
    // the CNPJ's digits and .zip.
    const QString caminho = ambiente().pastaTemp + QStringLiteral("Arquivos_XML_CFe_") +
                            QString(mes).replace(QLatin1Char('/'), QLatin1Char('_')) +
                            QLatin1Char('_') + SomenteNumeros(configuracoes().emitente.cnpj) +
                            QStringLiteral(".zip");
    const Resultado<ZipXML> zip = CriaZipXML(linhas, caminho);
    // The count of rows without XML is reported even when a zip was made and will be sent.
    if (zip && zip->semXML > 0)
        ExibeMensagem(QStringLiteral("ERRO! Quantidade de registros sem XML: %1").arg(zip->semXML),
                      kErro);
    if (!zip) {
        GravaLog(zip.erro());
        ExibeMensagem(QStringLiteral("ERRO! O arquivo\r\r%1\r\rNÃO FOI GERADO!").arg(caminho),
                      kErro);
    } else if (zip->gravados == 0) {
        ExibeMensagem(QStringLiteral("Não existem informações no banco de dados para envio."),
                      kErro);
    } else {
        enviaZip(banco, andamento, *zip, mes, *endereco);
    }
    // Also removes the zip when the send failed; any copy the operator chose was made before this
    // point.
    QFile::remove(caminho);
}

}  // namespace

std::optional<QDate> MesDaResposta(const QString& resposta) {
    bool okMes = false, okAno = false;
    // The month comes from the first two characters and the year from the fourth onward; the
    // separator is never checked. A one-digit month fails, because "1/" is not a number.
    const int mes = resposta.left(2).toInt(&okMes);
    const int ano = resposta.mid(3).toInt(&okAno);
    // QDate rejects month 13 and year 0; the check ano < 1 also rejects negative years, which
    // QDate would accept.
    const QDate d(ano, mes, 1);
    if (!okMes || !okAno || !d.isValid() || ano < 1) return std::nullopt;
    return d;
}

Resultado<ZipXML> CriaZipXML(const QList<QSqlRecord>& linhas, const QString& caminho) {
    ZipXML z;
    z.caminho = caminho;
    QList<EntradaArquivo> entradas;
    for (const QSqlRecord& r : linhas) {
        // A row whose trimmed XML is empty only raises semXML and adds no entry.
        const QString xml = r.value(QStringLiteral("XML")).toString().trimmed();
        if (xml.isEmpty()) {
            ++z.semXML;
            continue;
        }
        // Any non-null Cancelado value renames the entry to the key plus -CANCELADO.xml.
        const bool cancelado = !r.value(QStringLiteral("Cancelado")).isNull();
        entradas.append({r.value(QStringLiteral("Chave")).toString().trimmed() +
                             (cancelado ? QStringLiteral("-CANCELADO") : QString()) +
                             QStringLiteral(".xml"),
                         xml.toUtf8(), agora()});
    }
    // gravados counts only the rows that had XML.
    z.gravados = int(entradas.size());
    // Any old file at the path is removed first, so with no entries no zip exists afterwards, and
    // the caller sees gravados 0.
    QFile::remove(caminho);
    if (entradas.isEmpty()) return z;
    // Creates the destination folder when it is missing, before the archive is written.
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    const Resultado<void> gravado = GravaArquivoCompactado(caminho, FormatoArquivo::Zip, entradas);
    if (!gravado) return Falha{gravado.erro()};
    return z;
}

void EnviaXMLContador(BancoDados& banco, Andamento& andamento) {
    QString proposto;
    const std::optional<QString> mes = pedeMes(proposto);
    if (!mes) return;
    const std::optional<QDate> inicio = MesDaResposta(*mes);
    if (!inicio) {
        ExibeMensagem(QStringLiteral("Mês/Ano incorreto. Digite o mês e o ano no formato MM/AAAA. "
                                     "Exemplo: ") +
                          proposto,
                      kErro);
        return;
    }
    // The buttons are re-enabled after the block even when a database error was caught and shown.
    andamento.habilitaBotoes(false);
    {
        CursorOcupado cursor(andamento);
        try {
            enviaMes(banco, andamento, *mes, *inicio);
        } catch (const ErroBanco& e) {
            ExibeMensagem(
                QStringLiteral("Ocorreu um erro no acesso ao banco de dados: ") + e.texto(), kErro,
                0, true);
        }
    }
    andamento.detalhe(QString());
    andamento.habilitaBotoes(true);
}

}  // namespace emissor
