// Reads the fields of the extract out of a signed sale CF-e.
#include "fiscal/ExtratoCFe.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace emissor {

namespace {

// Fields identified by "parent/element" so that CNPJ of emit and dest never mix.
void guardaCampo(DadosExtrato& d, const QString& pai, const QString& nome, const QString& v) {
    const QString c = pai + QLatin1Char('/') + nome;
    static const QList<std::pair<QString, QString DadosExtrato::*>> campos = {
        {QStringLiteral("ide/nserieSAT"), &DadosExtrato::nserieSAT}, {QStringLiteral("ide/nCFe"), &DadosExtrato::nCFe},
        {QStringLiteral("ide/dEmi"), &DadosExtrato::dEmi}, {QStringLiteral("ide/hEmi"), &DadosExtrato::hEmi},
        {QStringLiteral("ide/tpAmb"), &DadosExtrato::tpAmb},
        {QStringLiteral("ide/assinaturaQRCODE"), &DadosExtrato::assinaturaQRCODE},
        {QStringLiteral("emit/CNPJ"), &DadosExtrato::cnpjEmit}, {QStringLiteral("emit/xNome"), &DadosExtrato::xNome},
        {QStringLiteral("emit/xFant"), &DadosExtrato::xFant}, {QStringLiteral("emit/IE"), &DadosExtrato::ie},
        {QStringLiteral("emit/IM"), &DadosExtrato::im}, {QStringLiteral("enderEmit/xLgr"), &DadosExtrato::xLgr},
        {QStringLiteral("enderEmit/nro"), &DadosExtrato::nro}, {QStringLiteral("enderEmit/xCpl"), &DadosExtrato::xCpl},
        {QStringLiteral("enderEmit/xBairro"), &DadosExtrato::xBairro},
        {QStringLiteral("enderEmit/xMun"), &DadosExtrato::xMun}, {QStringLiteral("enderEmit/CEP"), &DadosExtrato::cep},
        {QStringLiteral("dest/CPF"), &DadosExtrato::cpfDest}, {QStringLiteral("dest/CNPJ"), &DadosExtrato::cnpjDest},
        {QStringLiteral("ICMSTot/vProd"), &DadosExtrato::vProdTotal},
        {QStringLiteral("ICMSTot/vDesc"), &DadosExtrato::vDescTotal},
        {QStringLiteral("ICMSTot/vOutro"), &DadosExtrato::vOutroTotal}, {QStringLiteral("total/vCFe"), &DadosExtrato::vCFe},
        {QStringLiteral("total/vCFeLei12741"), &DadosExtrato::vCFeLei12741},
        {QStringLiteral("DescAcrEntr/vDescSubtot"), &DadosExtrato::vDescSubtot},
        {QStringLiteral("DescAcrEntr/vAcresSubtot"), &DadosExtrato::vAcresSubtot},
        {QStringLiteral("pgto/vTroco"), &DadosExtrato::vTroco}, {QStringLiteral("infAdic/infCpl"), &DadosExtrato::infCpl},
        {QStringLiteral("entrega/xLgr"), &DadosExtrato::entregaXLgr}, {QStringLiteral("entrega/nro"), &DadosExtrato::entregaNro},
        {QStringLiteral("entrega/xCpl"), &DadosExtrato::entregaXCpl},
        {QStringLiteral("entrega/xBairro"), &DadosExtrato::entregaXBairro},
        {QStringLiteral("entrega/xMun"), &DadosExtrato::entregaXMun}, {QStringLiteral("entrega/UF"), &DadosExtrato::entregaUF},
    };
    for (const auto& [caminho, membro] : campos)
        if (caminho == c) d.*membro = v;
}

void guardaItem(ItemExtrato& it, const QString& pai, const QString& nome, const QString& v) {
    static const QList<std::pair<QString, QString ItemExtrato::*>> campos = {
        {QStringLiteral("prod/cProd"), &ItemExtrato::cProd}, {QStringLiteral("prod/xProd"), &ItemExtrato::xProd},
        {QStringLiteral("prod/qCom"), &ItemExtrato::qCom}, {QStringLiteral("prod/uCom"), &ItemExtrato::uCom},
        {QStringLiteral("prod/vUnCom"), &ItemExtrato::vUnCom}, {QStringLiteral("prod/vProd"), &ItemExtrato::vProd},
        {QStringLiteral("prod/vDesc"), &ItemExtrato::vDesc}, {QStringLiteral("prod/vOutro"), &ItemExtrato::vOutro},
        {QStringLiteral("prod/vRatDesc"), &ItemExtrato::vRatDesc}, {QStringLiteral("prod/vRatAcr"), &ItemExtrato::vRatAcr},
        {QStringLiteral("imposto/vItem12741"), &ItemExtrato::vItem12741},
    };
    const QString c = pai + QLatin1Char('/') + nome;
    for (const auto& [caminho, membro] : campos)
        if (caminho == c) it.*membro = v;
}

// Reads the text of a leaf element; answers empty for elements with children (left unread).
QString textoFolha(QXmlStreamReader& r) {
    return r.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
}

}  // namespace

bool LeExtratoCFe(const QByteArray& xml, DadosExtrato* d, QString* erro) {
    *d = DadosExtrato{};
    QXmlStreamReader r(xml);
    QStringList pilha;
    bool emDet = false, emSignature = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isEndElement()) {
            if (r.name() == QLatin1String("det")) emDet = false;
            if (r.name() == QLatin1String("Signature")) emSignature = false;
            if (!pilha.isEmpty()) pilha.removeLast();
            continue;
        }
        if (!r.isStartElement()) continue;
        const QString nome = r.name().toString();
        if (nome == QLatin1String("Signature")) emSignature = true;
        if (emSignature) { pilha << nome; continue; }
        if (nome == QLatin1String("infCFe")) d->chave = r.attributes().value(QLatin1String("Id")).toString().mid(3);
        if (nome == QLatin1String("det")) {
            emDet = true;
            d->itens.append(ItemExtrato{});
            d->itens.last().nItem = r.attributes().value(QLatin1String("nItem")).toString();
        }
        if (nome == QLatin1String("MP")) d->pagamentos.append(PagamentoExtrato{});
        const QString pai = pilha.isEmpty() ? QString() : pilha.last();
        if (nome == QLatin1String("obsFisco")) {
            const QString campo = r.attributes().value(QLatin1String("xCampo")).toString();
            d->obsFisco << campo;
        }
        if (nome == QLatin1String("xTexto") && pai == QLatin1String("obsFisco") && !d->obsFisco.isEmpty()) {
            d->obsFisco.last() += QStringLiteral(": ") + textoFolha(r);
            continue;
        }
        if (pai == QLatin1String("MP") && !d->pagamentos.isEmpty()) {
            const QString v = textoFolha(r);
            if (nome == QLatin1String("cMP")) d->pagamentos.last().cMP = v;
            if (nome == QLatin1String("vMP")) d->pagamentos.last().vMP = v;
            continue;
        }
        const bool folha = !QStringList{QStringLiteral("CFe"), QStringLiteral("infCFe"), QStringLiteral("ide"),
                                        QStringLiteral("emit"), QStringLiteral("enderEmit"), QStringLiteral("dest"),
                                        QStringLiteral("det"), QStringLiteral("prod"), QStringLiteral("imposto"),
                                        QStringLiteral("total"), QStringLiteral("ICMSTot"), QStringLiteral("pgto"),
                                        QStringLiteral("MP"), QStringLiteral("infAdic"), QStringLiteral("obsFisco"),
                                        QStringLiteral("DescAcrEntr"), QStringLiteral("entrega"),
                                        QStringLiteral("ISSQNtot")}
                                .contains(nome) &&
                           (pai == QLatin1String("prod") || pai == QLatin1String("imposto") || !emDet);
        if (folha) {
            const QString v = textoFolha(r);
            if (emDet) guardaItem(d->itens.last(), pai, nome, v);
            else guardaCampo(*d, pai, nome, v);
            continue;  // readElementText consumed the end element
        }
        pilha << nome;
    }
    if (r.hasError()) {
        *erro = QStringLiteral("XML do CF-e ilegível (linha %1): %2").arg(r.lineNumber()).arg(r.errorString());
        return false;
    }
    static const QRegularExpression chave44(QStringLiteral("^\\d{44}$"));
    if (!chave44.match(d->chave).hasMatch() || d->vCFe.isEmpty() || d->nCFe.isEmpty()) {
        *erro = QStringLiteral("O XML informado não é um CF-e de venda assinado (chave, número ou total ausente).");
        return false;
    }
    return true;
}

QString ConteudoQRCode(const DadosExtrato& d) {
    return QStringList{d.chave, d.dEmi + d.hEmi, d.vCFe, d.documentoConsumidor(), d.assinaturaQRCODE}
        .join(QLatin1Char('|'));
}

QString ChaveEmGrupos(const QString& chave) {
    QStringList grupos;
    for (qsizetype i = 0; i < chave.size(); i += 4) grupos << chave.mid(i, 4);
    return grupos.join(QLatin1Char(' '));
}

}  // namespace emissor
