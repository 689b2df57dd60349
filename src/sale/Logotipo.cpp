/*
 * Reads the logotype image from tabarquivos and prepares it for the sale screen. Every read or
 * decode failure becomes an ERRO box and an empty logotype.
 */
#include "sale/Logotipo.h"

#include "config/AcessoConfiguracoes.h"
#include "sale/CaixasVenda.h"

#include <QSqlQuery>

namespace emissor {

Resultado<QImage> LeLogotipo(BancoDados& banco) {
    QSqlQuery q =
        banco.executa(QStringLiteral("select imagem from tabarquivos where upper(ident)=:pIdent"),
                      {{QStringLiteral("pIdent"), QStringLiteral("LOGOTIPO")}});
    // A missing row or a null column is not a failure: the success carries a null image.
    if (!q.next() || q.value(0).isNull()) return QImage();
    const QImage imagem = QImage::fromData(q.value(0).toByteArray());
    if (imagem.isNull())
        return Falha{QStringLiteral("a imagem gravada não está num formato reconhecido.")};
    return imagem;
}

LogotipoTela CarregaLogotipoVenda(BancoDados& banco, bool exibe, bool ajusta) {
    if (!exibe) return {};
    QString erro;
    try {
        const Resultado<QImage> lido = LeLogotipo(banco);
        // A success with a null image also opens the window without a logotype.
        if (lido) return lido->isNull() ? LogotipoTela{} : LogotipoTela{*lido, ajusta};
        erro = lido.erro();
    } catch (const ErroBanco& e) {
        erro = e.texto();
    }
    caixas::Erro(QStringLiteral("ERRO na leitura do logotipo: ") + erro.trimmed());
    return {};
}

LogotipoTela LogotipoDaTelaVenda(BancoDados& banco) {
    return CarregaLogotipoVenda(banco, leBooleano(ChaveConfig::Veldar_VendaBalcao_ExibeLogotipo),
                                leBooleano(ChaveConfig::Kova_Geral_AjustaLogo));
}

}  // namespace emissor
