// The extract's blocks, top to bottom, drawn in tenths of a millimetre.
#include "fiscal/ExtratoCFe.h"

#include "fiscal/CodigoBarrasExtrato.h"
#include "fiscal/MeioPagamento.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

namespace emissor {

namespace {

constexpr double kFonte = 26;  // 2.6 mm, about 7.4 pt
constexpr double kFonteTitulo = 30;
constexpr double kEntrelinha = 1.15;

QFont fonte(double tamanho, bool negrito = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(int(tamanho));
    f.setBold(negrito);
    return f;
}

QString moeda(const QString& v) {
    QString t = v;
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

// Money values written with a dot in the XML, for totals shown only when not zero.
bool naoZero(const QString& v) { return !v.isEmpty() && v.toDouble() != 0.0; }

QString dataHora(const DadosExtrato& d) {
    return QStringLiteral("%1/%2/%3 - %4:%5:%6")
        .arg(d.dEmi.mid(6, 2), d.dEmi.mid(4, 2), d.dEmi.left(4), d.hEmi.left(2), d.hEmi.mid(2, 2),
             d.hEmi.mid(4, 2));
}

}  // namespace

// The cursor of the drawing: measures when there is no painter, breaks pages when the
// device's page is full.
class ExtratoCFe::Pincel {
public:
    Pincel(QPainter* painter, QPagedPaintDevice* dispositivo, const PapelExtrato& papel,
           double alturaPagina)
        : m_painter(painter),
          m_dispositivo(dispositivo),
          m_papel(papel),
          m_alturaPagina(alturaPagina) {
        y = papel.topoMm * 10;
    }
    double esquerda() const { return m_papel.esquerdaMm * 10; }
    double largura() const {
        return (m_papel.larguraMm - m_papel.esquerdaMm - m_papel.direitaMm) * 10;
    }

    // Makes room for `altura`; starts a new page when it does not fit.
    double reserva(double altura) {
        if (m_dispositivo && y + altura > m_alturaPagina - m_papel.fundoMm * 10 &&
            y > m_papel.topoMm * 10) {
            m_dispositivo->newPage();
            y = m_papel.topoMm * 10;
        }
        const double topo = y;
        y += altura;
        return topo;
    }
    // Lines wrapped at word boundaries (long words are cut) within `largura`.
    QStringList quebra(const QString& texto, const QFont& f, double largura) const {
        const QFontMetricsF fm(f);
        QStringList linhas;
        QString atual;
        for (QString palavra : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            while (fm.horizontalAdvance(palavra) > largura && palavra.size() > 1) {
                qsizetype n = palavra.size() - 1;
                while (n > 1 && fm.horizontalAdvance(palavra.left(n)) > largura) --n;
                if (!atual.isEmpty()) linhas << atual;
                linhas << palavra.left(n);
                atual.clear();
                palavra = palavra.mid(n);
            }
            const QString tentativa =
                atual.isEmpty() ? palavra : atual + QLatin1Char(' ') + palavra;
            if (fm.horizontalAdvance(tentativa) <= largura || atual.isEmpty())
                atual = tentativa;
            else {
                linhas << atual;
                atual = palavra;
            }
        }
        if (!atual.isEmpty() || linhas.isEmpty()) linhas << atual;
        return linhas;
    }
    // A paragraph, wrapped; alinhamento Qt::AlignLeft/HCenter.
    void texto(const QString& t, double tamanho = kFonte, bool negrito = false,
               int alinhamento = Qt::AlignLeft) {
        const QFont f = fonte(tamanho, negrito);
        for (const QString& linha : quebra(t, f, largura())) {
            const double topo = reserva(tamanho * kEntrelinha);
            if (m_painter) {
                m_painter->setFont(f);
                m_painter->drawText(QRectF(esquerda(), topo, largura(), tamanho * kEntrelinha),
                                    alinhamento | Qt::AlignVCenter, linha);
            }
        }
    }
    // Text on the left and a value on the right of the same line.
    void par(const QString& rotulo, const QString& valor, bool negrito = false,
             double tamanho = kFonte) {
        const QFont f = fonte(tamanho, negrito);
        const double topo = reserva(tamanho * kEntrelinha);
        if (!m_painter) return;
        m_painter->setFont(f);
        const QRectF r(esquerda(), topo, largura(), tamanho * kEntrelinha);
        m_painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, rotulo);
        m_painter->drawText(r, Qt::AlignRight | Qt::AlignVCenter, valor);
    }
    void linha() {
        const double topo = reserva(12);
        if (m_painter)
            m_painter->drawLine(QPointF(esquerda(), topo + 6),
                                QPointF(esquerda() + largura(), topo + 6));
    }
    void espaco(double altura) { reserva(altura); }
    // A symbol of `largura` x `altura`, centred.
    bool simbolo(const SimboloVetorial& s, double larguraSimbolo, double alturaSimbolo) {
        const double topo = reserva(alturaSimbolo);
        if (m_painter)
            DesenhaSimbolo(*m_painter, s,
                           QRectF(esquerda() + (largura() - larguraSimbolo) / 2, topo,
                                  larguraSimbolo, alturaSimbolo));
        return true;
    }
    bool desenhando() const { return m_painter != nullptr; }

    double y = 0;

private:
    QPainter* m_painter;
    QPagedPaintDevice* m_dispositivo;
    PapelExtrato m_papel;
    double m_alturaPagina;
};

ExtratoCFe::ExtratoCFe(DadosExtrato dados, FormaExtrato forma, PapelExtrato papel)
    : m_dados(std::move(dados)), m_forma(forma), m_papel(papel) {}

double ExtratoCFe::alturaMm() const {
    Pincel p(nullptr, nullptr, m_papel, 0);
    desenhaTudo(p);
    return p.y / 10 + m_papel.fundoMm;
}

Resultado<void> ExtratoCFe::desenha(QPagedPaintDevice& dispositivo) const {
    const QString falhaSimbolo =
        CodificaQRCode(ConteudoQRCode(m_dados)).erro + CodificaCode128(m_dados.chave).erro;
    if (!falhaSimbolo.isEmpty()) return Falha{falhaSimbolo};
    QPainter painter;
    if (!painter.begin(&dispositivo))
        return Falha{QStringLiteral("Não foi possível iniciar o desenho do extrato.")};
    const double escala = dispositivo.logicalDpiX() / 254.0;  // tenths of mm to device pixels
    painter.scale(escala, escala);
    const double alturaPagina =
        dispositivo.pageLayout().fullRect(QPageLayout::Millimeter).height() * 10;
    Pincel p(&painter, &dispositivo, m_papel, alturaPagina);
    desenhaTudo(p);
    painter.end();
    return {};
}

void ExtratoCFe::desenhaTudo(Pincel& p) const {
    desenhaCabecalho(p);
    desenhaTitulo(p);
    desenhaConsumidor(p);
    if (m_forma == FormaExtrato::Completo)
        desenhaItens(p);
    else
        desenhaResumo(p);
    desenhaTotais(p);
    desenhaPagamentos(p);
    desenhaEntrega(p);
    desenhaObservacoes(p);
    desenhaRodapeSAT(p);
    desenhaCodigoBarras(p);
    desenhaQRCode(p);
}

void ExtratoCFe::desenhaCabecalho(Pincel& p) const {
    const DadosExtrato& d = m_dados;
    if (!d.xFant.isEmpty()) p.texto(d.xFant, kFonteTitulo, true, Qt::AlignHCenter);
    p.texto(d.xNome, kFonte, !d.xFant.isEmpty() ? false : true, Qt::AlignHCenter);
    QString endereco = d.xLgr + QStringLiteral(", ") + d.nro;
    if (!d.xCpl.isEmpty()) endereco += QStringLiteral(" ") + d.xCpl;
    endereco += QStringLiteral(" - ") + d.xBairro + QStringLiteral(" - ") + d.xMun +
                QStringLiteral(" - CEP ") + d.cep;
    p.texto(endereco, kFonte, false, Qt::AlignHCenter);
    QString ids = QStringLiteral("CNPJ ") + d.cnpjEmit + QStringLiteral("  IE ") + d.ie;
    if (!d.im.isEmpty()) ids += QStringLiteral("  IM ") + d.im;
    p.texto(ids, kFonte, false, Qt::AlignHCenter);
    p.linha();
}

void ExtratoCFe::desenhaTitulo(Pincel& p) const {
    p.texto(QStringLiteral("Extrato No. ") + m_dados.nCFe, kFonteTitulo, true, Qt::AlignHCenter);
    p.texto(QStringLiteral("CUPOM FISCAL ELETRÔNICO - SAT"), kFonteTitulo, true, Qt::AlignHCenter);
    if (m_dados.tpAmb == QLatin1String("2")) {
        p.espaco(10);
        p.texto(QStringLiteral("= T E S T E ="), kFonteTitulo, true, Qt::AlignHCenter);
        p.texto(QString(30, QLatin1Char('>')), kFonte, false, Qt::AlignHCenter);
    }
    p.linha();
}

void ExtratoCFe::desenhaConsumidor(Pincel& p) const {
    const QString doc = m_dados.documentoConsumidor();
    p.texto(doc.isEmpty() ? QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO")
                          : QStringLiteral("CPF/CNPJ do Consumidor: ") + doc);
    p.linha();
}

void ExtratoCFe::desenhaItens(Pincel& p) const {
    p.texto(QStringLiteral("# | COD | DESC | QTD | UN | VL UN R$ | (VL TR R$)* | VL ITEM R$"), 22,
            true);
    for (const ItemExtrato& it : m_dados.itens) {
        p.texto(QStringLiteral("%1 %2 %3")
                    .arg(it.nItem.rightJustified(3, QLatin1Char('0')), it.cProd, it.xProd));
        QString qtd = QStringLiteral("%1 %2 x %3").arg(moeda(it.qCom), it.uCom, moeda(it.vUnCom));
        if (!it.vItem12741.isEmpty()) qtd += QStringLiteral(" (%1)*").arg(moeda(it.vItem12741));
        p.par(QStringLiteral("   ") + qtd, moeda(it.vProd));
        if (naoZero(it.vDesc))
            p.par(QStringLiteral("   desconto sobre item"), QStringLiteral("-") + moeda(it.vDesc));
        if (naoZero(it.vOutro))
            p.par(QStringLiteral("   acréscimo sobre item"),
                  QStringLiteral("+") + moeda(it.vOutro));
        if (naoZero(it.vRatDesc))
            p.par(QStringLiteral("   rateio de desconto sobre subtotal"),
                  QStringLiteral("-") + moeda(it.vRatDesc));
        if (naoZero(it.vRatAcr))
            p.par(QStringLiteral("   rateio de acréscimo sobre subtotal"),
                  QStringLiteral("+") + moeda(it.vRatAcr));
    }
    p.linha();
}

void ExtratoCFe::desenhaResumo(Pincel& p) const {
    p.texto(QStringLiteral(
                "EXTRATO RESUMIDO: %1 ITEM(NS) - os itens constam do CF-e consultado pelo QR Code")
                .arg(m_dados.itens.size()));
    p.linha();
}

void ExtratoCFe::desenhaTotais(Pincel& p) const {
    const DadosExtrato& d = m_dados;
    if (m_forma == FormaExtrato::Completo)
        p.par(QStringLiteral("Total bruto de itens"), moeda(d.vProdTotal));
    if (naoZero(d.vDescTotal))
        p.par(QStringLiteral("Total de descontos sobre item"),
              QStringLiteral("-") + moeda(d.vDescTotal));
    if (naoZero(d.vOutroTotal))
        p.par(QStringLiteral("Total de acréscimos sobre item"),
              QStringLiteral("+") + moeda(d.vOutroTotal));
    if (naoZero(d.vDescSubtot))
        p.par(QStringLiteral("Desconto sobre subtotal"),
              QStringLiteral("-") + moeda(d.vDescSubtot));
    if (naoZero(d.vAcresSubtot))
        p.par(QStringLiteral("Acréscimo sobre subtotal"),
              QStringLiteral("+") + moeda(d.vAcresSubtot));
    p.par(QStringLiteral("TOTAL R$"), moeda(d.vCFe), true, kFonteTitulo);
}

void ExtratoCFe::desenhaPagamentos(Pincel& p) const {
    for (const PagamentoExtrato& mp : m_dados.pagamentos) {
        QString nome = DescricaoMeioPagamento(mp.cMP);
        if (nome.isEmpty()) nome = QStringLiteral("Meio de pagamento ") + mp.cMP;
        p.par(nome, moeda(mp.vMP));
    }
    p.par(QStringLiteral("Troco R$"),
          moeda(m_dados.vTroco.isEmpty() ? QStringLiteral("0.00") : m_dados.vTroco));
    p.linha();
}

void ExtratoCFe::desenhaEntrega(Pincel& p) const {
    const DadosExtrato& d = m_dados;
    if (d.entregaXLgr.isEmpty()) return;
    p.texto(QStringLiteral("DADOS PARA ENTREGA"), kFonte, true);
    QStringList partes{d.entregaXLgr +
                       (d.entregaNro.isEmpty() ? QString() : QStringLiteral(", ") + d.entregaNro)};
    for (const QString& parte : {d.entregaXCpl, d.entregaXBairro, d.entregaXMun, d.entregaUF})
        if (!parte.isEmpty()) partes << parte;
    p.texto(partes.join(QStringLiteral(" - ")));
    p.linha();
}

void ExtratoCFe::desenhaObservacoes(Pincel& p) const {
    const DadosExtrato& d = m_dados;
    p.texto(QStringLiteral("OBSERVAÇÕES DO CONTRIBUINTE"), kFonte, true);
    if (!d.infCpl.isEmpty()) p.texto(d.infCpl);
    if (!d.vCFeLei12741.isEmpty())
        p.texto(
            QStringLiteral(
                "Valor aproximado dos tributos deste cupom R$ %1 (conforme Lei Fed. 12.741/2012)")
                .arg(moeda(d.vCFeLei12741)));
    if (m_forma == FormaExtrato::Completo)
        p.texto(QStringLiteral("* Valor aproximado dos tributos do item"));
    for (const QString& obs : d.obsFisco) p.texto(obs);
    p.linha();
}

void ExtratoCFe::desenhaRodapeSAT(Pincel& p) const {
    p.texto(QStringLiteral("SAT No. ") + m_dados.nserieSAT, kFonte, true, Qt::AlignHCenter);
    p.texto(dataHora(m_dados), kFonte, false, Qt::AlignHCenter);
    p.espaco(10);
    p.texto(ChaveEmGrupos(m_dados.chave), 22, false, Qt::AlignHCenter);  // one line on 80 mm
    p.espaco(10);
}

void ExtratoCFe::desenhaCodigoBarras(Pincel& p) const {
    // Below about 60 mm the 44 digits go in two symbols of 22, which the layout allows.
    const QStringList partes = p.largura() < 600
                                   ? QStringList{m_dados.chave.left(22), m_dados.chave.mid(22)}
                                   : QStringList{m_dados.chave};
    for (const QString& parte : partes) {
        const SimboloVetorial s = CodificaCode128(parte);
        const double largura = p.largura();
        p.simbolo(s, largura, 100);
        p.espaco(10);
    }
}

void ExtratoCFe::desenhaQRCode(Pincel& p) const {
    const SimboloVetorial s = CodificaQRCode(ConteudoQRCode(m_dados));
    const double lado = std::min(p.largura(), 450.0);
    p.simbolo(s, lado, lado);
    p.espaco(10);
    p.texto(QStringLiteral("Consulte o QR Code pelo aplicativo \"De Olho na Nota\", disponível na "
                           "AppStore (Apple) e PlayStore (Android)"),
            22, false, Qt::AlignHCenter);
}

}  // namespace emissor
