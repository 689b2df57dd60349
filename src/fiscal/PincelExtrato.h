#pragma once
// The drawing cursor of the extracts (sale and cancellation), in tenths of a millimetre: it
// measures when there is no painter and breaks pages when the device's page is full. Symbols
// are drawn in whole printer dots per module.
#include "fiscal/CodigoBarrasExtrato.h"
#include "fiscal/ExtratoCFe.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>

#include <functional>

namespace emissor::extrato {

constexpr double kFonte = 26;  // 2.6 mm, about 7.4 pt
constexpr double kFonteTitulo = 30;
constexpr double kFontePequena = 22;
constexpr double kEntrelinha = 1.15;

QFont fonte(double tamanho, bool negrito = false);
// "1.50" as the XML writes it -> "1,50".
QString moeda(const QString& valor);
// Money values written with a dot in the XML, for totals shown only when not zero.
bool naoZero(const QString& valor);
// dEmi/hEmi -> "dd/mm/aaaa - hh:mm:ss".
QString dataHora(const QString& dEmi, const QString& hEmi);
// "00000-000" from 8 digits; anything else unchanged.
QString FormataCEP(const QString& cep);
// "CPF/CNPJ do Consumidor: ..." with its punctuation, or "CONSUMIDOR NÃO IDENTIFICADO".
QString LinhaConsumidor(const DadosExtrato& dados);
// The number the title shows: "000000" in the test environment.
QString NumeroExtrato(const DadosExtrato& dados);

// What one extract works out once and uses in both of its passes (measuring the height, then
// drawing): its symbols and its wrapped paragraphs. Holds nothing between extracts.
class MemoriaExtrato {
public:
    const SimboloVetorial& code128(const QString& dados);
    const SimboloVetorial& qrCode(const QString& dados);
    // The lines of a paragraph, worked out by `quebra` the first time.
    const QStringList& linhas(const QString& texto, double tamanho, bool negrito, double largura,
                              const std::function<QStringList()>& quebra);
    // The width of a word in a font, measured the first time (items repeat their words).
    double larguraPalavra(const QString& palavra, const QFont& f, const QFontMetricsF& fm);

private:
    QHash<QString, SimboloVetorial> m_code128;
    QHash<QString, SimboloVetorial> m_qrCode;
    QHash<QString, QStringList> m_linhas;
    QHash<QString, double> m_palavras;
};

class Pincel {
public:
    // `memoria`: the extract's own, shared by its passes.
    Pincel(QPainter* painter, QPagedPaintDevice* dispositivo, const PapelExtrato& papel,
           double alturaPagina, int dpi, MemoriaExtrato& memoria);

    double esquerda() const { return m_papel.esquerdaMm * 10; }
    double largura() const {
        return (m_papel.larguraMm - m_papel.esquerdaMm - m_papel.direitaMm) * 10;
    }
    // Makes room for `altura`; starts a new page when it does not fit.
    double reserva(double altura);
    // A paragraph, wrapped at word boundaries (long words are cut); alinhamento
    // Qt::AlignLeft/HCenter.
    void texto(const QString& t, double tamanho = kFonte, bool negrito = false,
               int alinhamento = Qt::AlignLeft);
    // Text on the left and a value on the right of the same line.
    void par(const QString& rotulo, const QString& valor, bool negrito = false,
             double tamanho = kFonte);
    // A line of the character repeated across the whole printable width.
    void linhaCheia(QChar caractere, double tamanho = kFonte);
    void linha();
    void espaco(double altura) { reserva(altura); }
    // A symbol centred, each module a whole number of printer dots, as wide as fits
    // `larguraMaxima` with `zonaQuieta` blank modules on each side (a barcode's quiet zone is
    // the paper's margin); `altura` 0 makes it square.
    void simbolo(const SimboloVetorial& s, double larguraMaxima, double altura = 0,
                 int zonaQuieta = 0);
    // The printer dots each module of `s` gets within `larguraMaxima` (at least 1).
    int pontosPorModulo(const SimboloVetorial& s, double larguraMaxima, int zonaQuieta = 0) const;

    double y = 0;
    MemoriaExtrato& memoria() { return m_memoria; }

private:
    void escreveLinha(const QRectF& r, const QFont& f, int alinhamento, const QString& t);
    QStringList quebra(const QString& texto, const QFont& f, double largura) const;
    QStringList quebraPorPalavras(const QStringList& palavras, const QFont& f,
                                  const QFontMetricsF& fm, double largura) const;
    QStringList quebraExata(const QStringList& palavras, const QFontMetricsF& fm,
                            double largura) const;

    QPainter* m_painter;
    QPagedPaintDevice* m_dispositivo;
    PapelExtrato m_papel;
    double m_alturaPagina;
    int m_dpi;
    MemoriaExtrato& m_memoria;
};

// The footer of one CF-e: SAT number, date and time, key in groups of four, barcode, QR code.
void DesenhaIdentificacaoSAT(Pincel& p, const DadosExtrato& dados);
void DesenhaCodigoBarras(Pincel& p, const QString& chave);
void DesenhaQRCode(Pincel& p, const DadosExtrato& dados);
void DesenhaLinhaAplicativo(Pincel& p);
// Store identification and the title ("Extrato No.", the test banner).
void DesenhaCabecalho(Pincel& p, const DadosExtrato& dados);
void DesenhaTitulo(Pincel& p, const DadosExtrato& dados, const QString& subtitulo = {});

}  // namespace emissor::extrato
