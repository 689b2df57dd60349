#pragma once
// The extract of a signed sale CF-e, drawn by the program on any paint device.
#include "platform/Resultado.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QPageSize;
class QPainter;
class QPagedPaintDevice;

namespace emissor {

struct TConfiguracoesExtrato;

struct ItemExtrato {
    QString nItem, cProd, xProd, qCom, uCom, vUnCom, vProd, vDesc, vOutro, vRatDesc, vRatAcr,
        vItem12741;
};

struct PagamentoExtrato {
    QString cMP, vMP;
};

// What the extract shows, as read from the signed XML (values kept as the XML writes them).
struct DadosExtrato {
    QString xFant, xNome, cnpjEmit, ie, im;
    QString xLgr, nro, xCpl, xBairro, xMun, cep;
    QString chave, nCFe, nserieSAT, dEmi, hEmi, tpAmb, assinaturaQRCODE;
    QString cpfDest, cnpjDest;
    QString entregaXLgr, entregaNro, entregaXCpl, entregaXBairro, entregaXMun,
        entregaUF;  // group `entrega`
    QList<ItemExtrato> itens;
    QString vProdTotal, vDescTotal, vOutroTotal, vCFe, vDescSubtot, vAcresSubtot, vCFeLei12741;
    QList<PagamentoExtrato> pagamentos;
    QString vTroco, infCpl;
    QStringList obsFisco;  // "xCampo: xTexto"

    QString documentoConsumidor() const { return cpfDest.isEmpty() ? cnpjDest : cpfDest; }
};

// Reads a signed sale CF-e; fails (operator's words) on anything unreadable.
Resultado<DadosExtrato> LeExtratoCFe(const QByteArray& xml);
// The fields of any well-formed document, without asking whether it is a signed sale.
Resultado<DadosExtrato> LeCamposExtrato(const QByteArray& xml);

// key|AAAAMMDDHHMMSS|vCFe|customer document or empty|assinaturaQRCODE
QString ConteudoQRCode(const DadosExtrato& dados);
// "3516 1261 ..." : the 44 digits in groups of four.
QString ChaveEmGrupos(const QString& chave);

enum class FormaExtrato { Completo, Resumido };

// Paper in millimetres. `Largura` up to 120 is taken as millimetres of paper (80, 58); larger
// values are the printable width in pixels at 96 dpi, the unit of the older report settings
// (the default 260 is about 69 mm). Margins `MargemEsquerda`/`MargemDireita`/`Topo`/`Fundo` are mm.
struct PapelExtrato {
    double larguraMm = 80;
    double esquerdaMm = 0, direitaMm = 0, topoMm = 4, fundoMm = 4;
};
PapelExtrato PapelDasConfiguracoes(const TConfiguracoesExtrato& cfg);

// Continuous paper: one tall page as long as the content; only content longer than a PDF page may
// hold (kAlturaMaximaMm) runs over further pages, broken between lines.
constexpr double kAlturaMaximaMm = 5000;

class ExtratoCFe {
public:
    ExtratoCFe(DadosExtrato dados, FormaExtrato forma, PapelExtrato papel);

    // Height in mm of the whole extract on continuous paper, margins included.
    double alturaMm() const;
    // Draws on a paged device whose page size was already set (see GravaExtratoPDF);
    // fails when the painter cannot start or a symbol cannot be encoded.
    Resultado<void> desenha(QPagedPaintDevice& dispositivo) const;

    const DadosExtrato& dados() const { return m_dados; }
    const PapelExtrato& papel() const { return m_papel; }

private:
    class Pincel;
    void desenhaTudo(Pincel& p) const;
    void desenhaCabecalho(Pincel& p) const;
    void desenhaTitulo(Pincel& p) const;
    void desenhaConsumidor(Pincel& p) const;
    void desenhaItens(Pincel& p) const;
    void desenhaResumo(Pincel& p) const;
    void desenhaTotais(Pincel& p) const;
    void desenhaPagamentos(Pincel& p) const;
    void desenhaEntrega(Pincel& p) const;
    void desenhaObservacoes(Pincel& p) const;
    void desenhaRodapeSAT(Pincel& p) const;
    void desenhaCodigoBarras(Pincel& p) const;
    void desenhaQRCode(Pincel& p) const;

    DadosExtrato m_dados;
    FormaExtrato m_forma;
    PapelExtrato m_papel;
};

// The page of continuous paper for this extract: its whole height (up to kAlturaMaximaMm),
// rounded up to whole points, since page sizes are kept in points and a page cut short by the
// rounding would push the last line onto a page of its own.
QPageSize PaginaExtrato(const ExtratoCFe& extrato);

// Writes the extract as a PDF file (folders created).
Resultado<void> GravaExtratoPDF(const ExtratoCFe& extrato, const QString& caminho);

// Where the unattended path leaves the extract: <data root>VIz.uvu/Extratos/CFe<key>.pdf
QString CaminhoExtratoPDF(const QString& chave);

}  // namespace emissor
