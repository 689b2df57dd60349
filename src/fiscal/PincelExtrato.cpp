#include "fiscal/PincelExtrato.h"

#include "fiscal/Documentos.h"
#include "fiscal/FontesExtrato.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <algorithm>

#include <cmath>

namespace emissor::extrato {

QFont fonte(double tamanho, bool negrito) {
    RegistraFontesExtrato();
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(int(tamanho));
    f.setBold(negrito);
    // Hinting fits glyphs to a screen's pixels; a PDF has none, and running the font's hinting
    // program was the extract's largest single cost.
    f.setHintingPreference(QFont::PreferNoHinting);
    // Latin text is set from the character map without kerning or ligatures: a receipt's
    // text gains nothing visible from them, and shaping every line cost a sixth of the extract.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

QString moeda(const QString& v) {
    QString t = v;
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

bool naoZero(const QString& v) { return !v.isEmpty() && v.toDouble() != 0.0; }

QString dataHora(const QString& dEmi, const QString& hEmi) {
    return QStringLiteral("%1/%2/%3 - %4:%5:%6")
        .arg(dEmi.mid(6, 2), dEmi.mid(4, 2), dEmi.left(4), hEmi.left(2), hEmi.mid(2, 2),
             hEmi.mid(4, 2));
}

QString FormataCEP(const QString& cep) {
    static const QRegularExpression oitoDigitos(QStringLiteral("^\\d{8}$"));
    return oitoDigitos.match(cep).hasMatch() ? cep.left(5) + QLatin1Char('-') + cep.mid(5) : cep;
}

QString LinhaConsumidor(const DadosExtrato& d) {
    if (!d.cpfDest.isEmpty())
        return QStringLiteral("CPF/CNPJ do Consumidor: ") + FormataCPF(d.cpfDest);
    if (!d.cnpjDest.isEmpty())
        return QStringLiteral("CPF/CNPJ do Consumidor: ") + FormataCNPJ(d.cnpjDest);
    return QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO");
}

// A test CF-e is no fiscal document: it never shows a number a real one could carry.
QString NumeroExtrato(const DadosExtrato& d) {
    return d.tpAmb == QLatin1String("2") ? QStringLiteral("000000") : d.nCFe;
}

const SimboloVetorial& MemoriaExtrato::code128(const QString& dados) {
    auto it = m_code128.find(dados);
    if (it == m_code128.end()) it = m_code128.insert(dados, CodificaCode128(dados));
    return *it;
}

const SimboloVetorial& MemoriaExtrato::qrCode(const QString& dados) {
    auto it = m_qrCode.find(dados);
    if (it == m_qrCode.end()) it = m_qrCode.insert(dados, CodificaQRCode(dados));
    return *it;
}

const QStringList& MemoriaExtrato::linhas(const QString& texto, double tamanho, bool negrito,
                                          double largura,
                                          const std::function<QStringList()>& quebra) {
    const QString chave =
        QStringLiteral("%1|%2|%3|").arg(tamanho).arg(negrito).arg(largura) + texto;
    auto it = m_linhas.find(chave);
    if (it == m_linhas.end()) it = m_linhas.insert(chave, quebra());
    return *it;
}

double MemoriaExtrato::larguraPalavra(const QString& palavra, const QFont& f,
                                      const QFontMetricsF& fm) {
    const QString chave =
        QStringLiteral("%1|%2|").arg(f.pixelSize()).arg(f.bold() ? 1 : 0) + palavra;
    auto it = m_palavras.find(chave);
    if (it == m_palavras.end()) it = m_palavras.insert(chave, fm.horizontalAdvance(palavra));
    return *it;
}

Pincel::Pincel(QPainter* painter, QPagedPaintDevice* dispositivo, const PapelExtrato& papel,
               double alturaPagina, int dpi, MemoriaExtrato& memoria)
    : m_painter(painter),
      m_dispositivo(dispositivo),
      m_papel(papel),
      m_alturaPagina(alturaPagina),
      m_dpi(dpi),
      m_memoria(memoria) {
    y = papel.topoMm * 10;
}

double Pincel::reserva(double altura) {
    if (m_dispositivo && y + altura > m_alturaPagina - m_papel.fundoMm * 10 &&
        y > m_papel.topoMm * 10) {
        m_dispositivo->newPage();
        y = m_papel.topoMm * 10;
    }
    const double topo = y;
    y += altura;
    return topo;
}

namespace {

// A paragraph's width as its words measured apart and its spaces: the whole measured differs
// from it only by a pair kerned across a space, less than a space's width.
double somaPalavras(const QStringList& palavras, MemoriaExtrato& memoria, const QFont& f,
                    const QFontMetricsF& fm, double espaco) {
    double soma = espaco * double(std::max<qsizetype>(palavras.size() - 1, 0));
    for (const QString& p : palavras) soma += memoria.larguraPalavra(p, f, fm);
    return soma;
}

}  // namespace

QStringList Pincel::quebra(const QString& texto, const QFont& f, double largura) const {
    const QFontMetricsF fm(f);
    const QStringList palavras = texto.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const double espaco = m_memoria.larguraPalavra(QStringLiteral(" "), f, fm);
    // Most paragraphs fit on one line: measured once instead of word by word, to the same lines.
    const QString inteira = palavras.join(QLatin1Char(' '));
    if (somaPalavras(palavras, m_memoria, f, fm, espaco) <= largura + espaco &&
        fm.horizontalAdvance(inteira) <= largura)
        return {inteira};
    const QStringList linhas = quebraPorPalavras(palavras, f, fm, largura);
    // A line that its words fill to within a space measured whole once: a pair kerned across
    // a space could make it wider than its words added up.
    for (const QString& linha : linhas) {
        const QStringList dela = linha.split(QLatin1Char(' '));
        if (dela.size() > 1 && somaPalavras(dela, m_memoria, f, fm, espaco) > largura - espaco &&
            fm.horizontalAdvance(linha) > largura)
            return quebraExata(palavras, fm, largura);
    }
    return linhas;
}

// Words measured once each and added up, instead of the growing line measured at every word.
// A word wider than the line is cut by the exact way.
QStringList Pincel::quebraPorPalavras(const QStringList& palavras, const QFont& f,
                                      const QFontMetricsF& fm, double largura) const {
    const double espaco = m_memoria.larguraPalavra(QStringLiteral(" "), f, fm);
    QStringList linhas;
    QString atual;
    double larguraAtual = 0;
    for (const QString& palavra : palavras) {
        const double w = m_memoria.larguraPalavra(palavra, f, fm);
        if (w > largura) return quebraExata(palavras, fm, largura);
        if (!atual.isEmpty() && larguraAtual + espaco + w <= largura) {
            atual += QLatin1Char(' ') + palavra;
            larguraAtual += espaco + w;
            continue;
        }
        if (!atual.isEmpty()) linhas << atual;
        atual = palavra;
        larguraAtual = w;
    }
    if (!atual.isEmpty() || linhas.isEmpty()) linhas << atual;
    return linhas;
}

QStringList Pincel::quebraExata(const QStringList& palavras, const QFontMetricsF& fm,
                                double largura) const {
    QStringList linhas;
    QString atual;
    for (QString palavra : palavras) {
        while (fm.horizontalAdvance(palavra) > largura && palavra.size() > 1) {
            qsizetype n = palavra.size() - 1;
            while (n > 1 && fm.horizontalAdvance(palavra.left(n)) > largura) --n;
            if (!atual.isEmpty()) linhas << atual;
            linhas << palavra.left(n);
            atual.clear();
            palavra = palavra.mid(n);
        }
        const QString tentativa = atual.isEmpty() ? palavra : atual + QLatin1Char(' ') + palavra;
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

void Pincel::texto(const QString& t, double tamanho, bool negrito, int alinhamento) {
    const QFont f = fonte(tamanho, negrito);
    const double l = largura();
    for (const QString& linha :
         m_memoria.linhas(t, tamanho, negrito, l, [&] { return quebra(t, f, l); })) {
        const double topo = reserva(tamanho * kEntrelinha);
        if (m_painter)
            escreveLinha(QRectF(esquerda(), topo, largura(), tamanho * kEntrelinha), f, alinhamento,
                         linha);
    }
}

// One line placed as drawText(rect, align | AlignVCenter) places it, without the paragraph
// layout that call builds for every line: the line is already wrapped.
void Pincel::escreveLinha(const QRectF& r, const QFont& f, int alinhamento, const QString& t) {
    const QFontMetricsF fm(f);
    double x = r.left();
    if (alinhamento & (Qt::AlignRight | Qt::AlignHCenter)) {
        const double folga = r.width() - fm.horizontalAdvance(t);
        x += (alinhamento & Qt::AlignRight) ? folga : folga / 2;
    }
    const double base = r.top() + (r.height() - (fm.ascent() + fm.descent())) / 2 + fm.ascent();
    m_painter->setFont(f);
    m_painter->drawText(QPointF(x, base), t);
}

void Pincel::par(const QString& rotulo, const QString& valor, bool negrito, double tamanho) {
    const QFont f = fonte(tamanho, negrito);
    const double topo = reserva(tamanho * kEntrelinha);
    if (!m_painter) return;
    const QRectF r(esquerda(), topo, largura(), tamanho * kEntrelinha);
    escreveLinha(r, f, Qt::AlignLeft, rotulo);
    escreveLinha(r, f, Qt::AlignRight, valor);
}

void Pincel::linhaCheia(QChar caractere, double tamanho) {
    const QFontMetricsF fm(fonte(tamanho));
    const qsizetype n = qsizetype(std::floor(largura() / fm.horizontalAdvance(caractere)));
    texto(QString(std::max<qsizetype>(n, 1), caractere), tamanho, false, Qt::AlignHCenter);
}

void Pincel::linha() {
    const double topo = reserva(12);
    if (m_painter)
        m_painter->drawLine(QPointF(esquerda(), topo + 6),
                            QPointF(esquerda() + largura(), topo + 6));
}

// Thermal heads print whole dots: a module of 1.85 dots comes out as bars of 1 and 2 dots that
// a reader takes for different widths. The symbol and its left edge sit on the dot grid.
void Pincel::simbolo(const SimboloVetorial& s, double larguraMaxima, double altura,
                     int zonaQuieta) {
    if (s.modulos <= 0) return;
    const double pontosPorDecimo = m_dpi / 254.0;
    const double modulo = pontosPorModulo(s, larguraMaxima, zonaQuieta) / pontosPorDecimo;
    const double larguraSimbolo = modulo * s.modulos;
    const double alturaSimbolo =
        altura > 0 ? std::round(altura * pontosPorDecimo) / pontosPorDecimo : larguraSimbolo;
    const double topo = reserva(alturaSimbolo + 2 * zonaQuieta * modulo) + zonaQuieta * modulo;
    if (!m_painter) return;
    const auto noPonto = [pontosPorDecimo](double v) {
        return std::round(v * pontosPorDecimo) / pontosPorDecimo;
    };
    DesenhaSimbolo(*m_painter, s,
                   QRectF(noPonto(esquerda() + (largura() - larguraSimbolo) / 2), noPonto(topo),
                          larguraSimbolo, alturaSimbolo));
}

int Pincel::pontosPorModulo(const SimboloVetorial& s, double larguraMaxima, int zonaQuieta) const {
    const double pontos = larguraMaxima * m_dpi / 254.0;
    return std::max(1, int(std::floor(pontos / std::max(1, s.modulos + 2 * zonaQuieta))));
}

void DesenhaCabecalho(Pincel& p, const DadosExtrato& d) {
    if (!d.xFant.isEmpty()) p.texto(d.xFant, kFonteTitulo, true, Qt::AlignHCenter);
    p.texto(d.xNome, kFonte, d.xFant.isEmpty(), Qt::AlignHCenter);
    QString endereco = d.xLgr + QStringLiteral(", ") + d.nro;
    if (!d.xCpl.isEmpty()) endereco += QStringLiteral(" ") + d.xCpl;
    endereco += QStringLiteral(" - ") + d.xBairro + QStringLiteral(" - ") + d.xMun +
                QStringLiteral(" - CEP ") + FormataCEP(d.cep);
    p.texto(endereco, kFonte, false, Qt::AlignHCenter);
    QString ids =
        QStringLiteral("CNPJ ") + FormataCNPJ(d.cnpjEmit) + QStringLiteral("  IE ") + d.ie;
    if (!d.im.isEmpty()) ids += QStringLiteral("  IM ") + d.im;
    p.texto(ids, kFonte, false, Qt::AlignHCenter);
    p.linha();
}

void DesenhaTitulo(Pincel& p, const DadosExtrato& d, const QString& subtitulo) {
    p.texto(QStringLiteral("Extrato No. ") + NumeroExtrato(d), kFonteTitulo, true,
            Qt::AlignHCenter);
    p.texto(QStringLiteral("CUPOM FISCAL ELETRÔNICO - SAT"), kFonteTitulo, true, Qt::AlignHCenter);
    if (!subtitulo.isEmpty()) p.texto(subtitulo, kFonteTitulo, true, Qt::AlignHCenter);
    if (d.tpAmb == QLatin1String("2")) {
        p.espaco(kFonte * kEntrelinha);
        p.texto(QStringLiteral("= T E S T E ="), kFonteTitulo, true, Qt::AlignHCenter);
        p.espaco(kFonte * kEntrelinha);
        for (int i = 0; i < 3; ++i) p.linhaCheia(QLatin1Char('>'));
    }
    p.linha();
}

void DesenhaIdentificacaoSAT(Pincel& p, const DadosExtrato& d) {
    p.texto(QStringLiteral("SAT No. ") + d.nserieSAT, kFonte, true, Qt::AlignHCenter);
    p.texto(dataHora(d.dEmi, d.hEmi), kFonte, false, Qt::AlignHCenter);
    p.espaco(10);
    p.texto(ChaveEmGrupos(d.chave), kFontePequena, false, Qt::AlignHCenter);  // one line on 80 mm
    p.espaco(10);
    DesenhaCodigoBarras(p, d.chave);
    DesenhaQRCode(p, d);
}

void DesenhaCodigoBarras(Pincel& p, const QString& chave) {
    // Where one symbol of the 44 digits would get modules of a single dot, too thin for a
    // thermal head (58 mm paper), they go in two symbols of 22, which the layout allows.
    const SimboloVetorial& inteiro = p.memoria().code128(chave);
    const QList<SimboloVetorial> simbolos =
        p.pontosPorModulo(inteiro, p.largura()) >= 2
            ? QList<SimboloVetorial>{inteiro}
            : QList<SimboloVetorial>{p.memoria().code128(chave.left(22)),
                                     p.memoria().code128(chave.mid(22))};
    for (const SimboloVetorial& s : simbolos) {
        p.simbolo(s, p.largura(), 100);
        p.espaco(10);
    }
}

void DesenhaQRCode(Pincel& p, const DadosExtrato& d) {
    p.simbolo(p.memoria().qrCode(ConteudoQRCode(d)), std::min(p.largura(), 450.0), 0, 4);
}

void DesenhaLinhaAplicativo(Pincel& p) {
    p.texto(QStringLiteral("Consulte o QR Code pelo aplicativo \"De Olho na Nota\", disponível na "
                           "AppStore (Apple) e PlayStore (Android)"),
            kFontePequena, false, Qt::AlignHCenter);
}

}  // namespace emissor::extrato
