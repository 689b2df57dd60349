#pragma once
// The extracts of a signed sale CF-e and of its cancellation, drawn by the program on any paint
// device.
#include "platform/Resultado.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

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
    QString chaveCancelada;  // a cancellation's chCanc, without "CFe"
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
// Reads a signed cancellation CF-e (root CFeCanc): its own key, number, date and time, the
// cancelled key, the customer's document and the total.
Resultado<DadosExtrato> LeCancelamentoCFe(const QByteArray& xml);

// key|AAAAMMDDHHMMSS|vCFe|customer document or empty|assinaturaQRCODE
QString ConteudoQRCode(const DadosExtrato& dados);
// "3516 1261 ..." : the 44 digits in groups of four.
QString ChaveEmGrupos(const QString& chave);

enum class FormaExtrato { Completo, Resumido };

// Paper in millimetres. `Largura` up to 120 is taken as millimetres of paper (80, 58); larger
// values are the printable width in pixels at 96 dpi, the unit of the older report settings
// (the default 260 is about 69 mm). Margins `MargemEsquerda`/`MargemDireita`/`Topo`/`Fundo` are mm;
// paper in mm with no side margins set keeps what its printers cannot reach (MargemLateralMm).
struct PapelExtrato {
    double larguraMm = 80;
    double esquerdaMm = 4, direitaMm = 4, topoMm = 4, fundoMm = 4;
    // The margins count from the paper's edge; false for a width in pixels, which is already
    // the printable width and starts where the printer's own margin ends.
    bool margensDaBorda = true;
};
// A 58 mm printer prints about 48 mm, an 80 mm one 72 mm: the margin on each side.
double MargemLateralMm(double larguraPapelMm);
PapelExtrato PapelDasConfiguracoes(const TConfiguracoesExtrato& cfg);

// Continuous paper: one tall page as long as the content; only content longer than a PDF page may
// hold (kAlturaMaximaMm) runs over further pages, broken between lines.
constexpr double kAlturaMaximaMm = 5000;
// The dots of a thermal receipt printer, for devices that have none of their own (PDF).
constexpr int kDpiTermica = 203;

namespace extrato {
class Pincel;
class MemoriaExtrato;
}  // namespace extrato

class ExtratoCFe {
public:
    ExtratoCFe(DadosExtrato dados, FormaExtrato forma, PapelExtrato papel);
    // The cancellation extract: the cancelled sale and the cancellation CF-e.
    ExtratoCFe(DadosExtrato venda, DadosExtrato cancelamento, PapelExtrato papel);

    // Height in mm of the whole extract on continuous paper, margins included, with symbols in
    // whole dots of `dpi`.
    double alturaMm(int dpi = kDpiTermica) const;
    // Draws on a paged device whose page size was already set (see GravaExtratoPDF), symbols
    // in whole dots of `dpi`; fails when the painter cannot start or a symbol cannot be encoded.
    Resultado<void> desenha(QPagedPaintDevice& dispositivo, int dpi = kDpiTermica) const;

    // The sale's data (the cancelled sale in a cancellation extract).
    const DadosExtrato& dados() const { return m_dados; }
    const PapelExtrato& papel() const { return m_papel; }
    bool cancelamento() const { return !m_cancelamento.chave.isEmpty(); }
    // The key the extract is named after: the cancellation's, or the sale's.
    QString chaveDocumento() const { return cancelamento() ? m_cancelamento.chave : m_dados.chave; }

private:
    using Pincel = extrato::Pincel;
    void desenhaTudo(Pincel& p) const;
    void desenhaVenda(Pincel& p) const;
    void desenhaCancelamento(Pincel& p) const;  // ExtratoCancelamento.cpp
    void desenhaConsumidor(Pincel& p) const;
    void desenhaItens(Pincel& p) const;
    void desenhaItem(Pincel& p, const ItemExtrato& item) const;
    void desenhaResumo(Pincel& p) const;
    void desenhaTotais(Pincel& p) const;
    void desenhaPagamentos(Pincel& p) const;
    void desenhaObsFisco(Pincel& p) const;
    void desenhaEntrega(Pincel& p) const;
    void desenhaObservacoes(Pincel& p) const;

    DadosExtrato m_dados;
    DadosExtrato m_cancelamento;  // empty for a sale's extract
    FormaExtrato m_forma;
    PapelExtrato m_papel;
    // The symbols and wrapped lines worked out once for the measuring and the drawing pass.
    std::shared_ptr<extrato::MemoriaExtrato> m_memoria;
};

// The page of continuous paper for this extract: its whole height (up to kAlturaMaximaMm),
// rounded up to whole points, since page sizes are kept in points and a page cut short by the
// rounding would push the last line onto a page of its own.
QPageSize PaginaExtrato(const ExtratoCFe& extrato, int dpi = kDpiTermica);

// Writes the extract as a PDF file (folders created).
Resultado<void> GravaExtratoPDF(const ExtratoCFe& extrato, const QString& caminho);

// Where the unattended path leaves the extract: <data root>VIz.uvu/Extratos/CFe<key>.pdf
QString CaminhoExtratoPDF(const QString& chave);
// The cancellation's: <data root>VIz.uvu/Extratos/CFeCanc<cancellation key>.pdf
QString CaminhoExtratoCancelamentoPDF(const QString& chaveCancelamento);

}  // namespace emissor
