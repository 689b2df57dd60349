/*
 * Copies each emitted CF-e's stored XML from the database into a folder tree under the data root,
 * and drives the menu option that offers this copy or sending to the accountant. ExportaXML walks
 * RegistroCFe's emitted rows and hands each to arquivaLinha. arquivaLinha builds the path with
 * PastaArquivoCFe and writes only files that do not exist yet. ExportaXML then reports the counts
 * and opens this month's folder. ArquivosXML checks the user level, asks which action to take and
 * runs the export under the busy cursor, leaving the accountant step until the cursor and buttons
 * are restored.
 */
#include "fiscal/ArquivoXML.h"
#include "platform/GravacaoInteira.h"

#include "config/Configuracoes.h"
#include "fiscal/ConfiguraSAT.h"
#include "fiscal/EnviaXMLContador.h"
#include "fiscal/InteracaoFiscal.h"
#include "fiscal/RegistroCFe.h"
#include "frame/ContextoAplicacao.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"
#include "frame/Interacao.h"
#include "frame/Utilitarios.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

namespace emissor {

namespace {

enum class Arquivamento { Gravado, NadaAFazer };

// The copy is written whole or not at all: a file cut short by a full disk would otherwise
// stand in the archive for good, since an existing file is never written again.
Resultado<Arquivamento> arquivaLinha(BancoDados& banco, const QSqlRecord& linha) {
    const QVariant emitido = linha.value(QStringLiteral("Emitido"));
    const QString xml = linha.value(QStringLiteral("XML")).toString().trimmed();
    const QString chave = linha.value(QStringLiteral("Chave")).toString().trimmed();
    // A row missing the emission time, the XML or the key is skipped as nothing to do, not counted
    // as a failure.
    if (emitido.isNull() || xml.isEmpty() || chave.isEmpty()) return Arquivamento::NadaAFazer;
    // Only whether Cancelado is null is used: any non-null value puts the copy in the Cancelados
    // subfolder.
    const QString pasta = PastaArquivoCFe(banco.dialeto().leDataHora(emitido),
                                          !linha.value(QStringLiteral("Cancelado")).isNull());
    const QString caminho = pasta + QStringLiteral("CFe") + chave + QStringLiteral(".xml");
    // An existing file is kept as it is, so running the export again only adds missing copies and
    // never rewrites one.
    if (QFile::exists(caminho)) return Arquivamento::NadaAFazer;
    // The result of mkpath is not checked; a folder that cannot be made shows up as a write
    // failure below.
    QDir().mkpath(pasta);
    // The file gets the trimmed XML encoded as UTF-8, followed by CR LF.
    if (const Resultado<void> r = GravaArquivoInteiro(caminho, xml.toUtf8() + "\r\n"); !r) {
        GravaLog(QStringLiteral("ExportaXML: ") + r.erro());
        return Falha{r.erro()};
    }
    return Arquivamento::Gravado;
}

}  // namespace

QString PastaArquivoCFe(const QDateTime& emitido, bool cancelado) {
    // pastaDados is joined without a separator, so it must already end with one; the CNPJ is
    // reduced to digits so its punctuation never enters the path.
    return ambiente().pastaDados + QStringLiteral("CFe/") +
           SomenteNumeros(configuracoes().emitente.cnpj) + QLatin1Char('/') +
           emitido.date().toString(QStringLiteral("yyyy-MM")) + QLatin1Char('/') +
           (cancelado ? QStringLiteral("Cancelados/") : QString());
}

int ExportaXML(BancoDados& banco, const std::function<void(const QString&)>& progresso) {
    // The folder opened at the end is PastaXMLFinal's, taken before the loop, whatever months the
    // rows fall in.
    const QString pastaMes = PastaXMLFinal();
    const QList<QSqlRecord> linhas = RegistroCFe(banco).Emitidos();
    int gravados = 0, falhas = 0;
    QString primeiroErro;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        // Progress counts from 1; e.g. the third of ten rows shows "registro 3 de 10".
        if (progresso)
            progresso(QStringLiteral("Aguarde, verificando registro %1 de %2...")
                          .arg(i + 1)
                          .arg(linhas.size()));
        const Resultado<Arquivamento> a = arquivaLinha(banco, linhas[i]);
        if (a && *a == Arquivamento::Gravado) ++gravados;
        // Every failure is counted, but only the first one's text is kept for the message; skipped
        // rows count as neither written nor failed.
        if (!a && falhas++ == 0) primeiroErro = a.erro();
    }
    GravaLog(QStringLiteral("ExportaXML: %1 arquivo(s) gravado(s)").arg(gravados));
    // Failed copies still have no file, so the next export tries them again, as the message tells
    // the user.
    if (falhas > 0)
        ExibeMensagem(
            QStringLiteral(
                "Não foi possível gravar %1 arquivo(s) XML; eles serão gravados na próxima vez."
                "\r\r%2")
                .arg(falhas)
                .arg(primeiroErro),
            QStringLiteral("ERRO"));
    // The folder is opened even when some writes failed.
    interacaoFiscal().abrePasta(pastaMes);
    return gravados;
}

void ArquivosXML(BancoDados& banco, Andamento& andamento) {
    // Users at level 1 or below are refused before anything is shown or locked.
    if (sessao().usuario.nivel <= 1) {
        ExibeMensagem(QStringLiteral("Você não pode acessar esta opção do sistema."));
        return;
    }
    const auto painel1 = [&andamento](const QString& t) { andamento.detalhe(t); };
    bool enviarAoContador = false;
    {
        // The cursor belongs to this inner block, so it is released before the buttons are enabled
        // again and before the accountant step.
        CursorOcupado cursor(andamento);
        andamento.habilitaBotoes(false);
        painel1(QStringLiteral("Aguarde..."));
        try {
            if (RegistroCFe(banco).QuantidadeEmitidos() == 0) {
                ExibeMensagem(QStringLiteral("Não foram emitidos Cupons Fiscais Eletrônicos."));
            } else {
                PedidoSelOpcao p;
                p.tituloJanela = QStringLiteral("Arquivos XML");
                p.tituloGrupo = QStringLiteral(" O que deseja fazer? ");
                p.opcoes = {QStringLiteral("&Enviar arquivos XML para o contador"),
                            QStringLiteral("&Abrir a pasta onde estão os arquivos XML")};
                p.largura = 300;
                // Choice 0 only sets a flag for later; choice 1 exports at once; any other answer
                // does neither.
                const int escolha = interacao().escolheSelOpcao(p);
                enviarAoContador = escolha == 0;
                if (escolha == 1) ExportaXML(banco, painel1);
            }
        } catch (const ErroBanco& e) {
            ExibeMensagem(
                QStringLiteral("Ocorreu um erro no acesso ao banco de dados: ") + e.texto(),
                QStringLiteral("ERRO"), 0, true);
        }
    }
    // The panel is cleared and the buttons are enabled again on every path that passed the level
    // check, including after a database error.
    painel1(QString());
    andamento.habilitaBotoes(true);
    if (enviarAoContador) EnviaXMLContador(banco, andamento);  // asks with the cursor free
}

}  // namespace emissor
