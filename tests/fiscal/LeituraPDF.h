#pragma once
// An extract's PDF read back as a customer's phone and eye would: rasterised with pdftoppm, its
// symbols decoded with zbarimg, its text taken with pdftotext. A missing tool fails the test.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace emissor::teste {

// Runs a tool of the test; an absent tool fails the test (the caller checks `ok`).
inline QString roda(const QString& programa, const QStringList& argumentos, bool* ok) {
    QProcess p;
    p.start(programa, argumentos);
    *ok = p.waitForStarted(10000) && p.waitForFinished(60000) &&
          p.exitStatus() == QProcess::NormalExit;
    if (!*ok)
        qWarning("%s não executou (instale poppler-utils e zbar-tools)", qPrintable(programa));
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct Leitura {
    QStringList codigos;  // zbarimg lines, "QR-Code:..." / "CODE-128:..."
    QString texto;        // pdftotext -layout
    int paginas = 0;
};

// `dpi`: the resolution of the raster zbarimg reads.
inline Leitura lePDF(const QString& pdf, bool* ok, int dpi = 300) {
    Leitura l;
    const QString base = pdf.chopped(4);
    bool a = false, b = true, c = false;
    roda(QStringLiteral("pdftoppm"),
         {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), pdf, base}, &a);
    const QFileInfo info(pdf);
    for (const QString& png : info.dir().entryList(
             {info.completeBaseName() + QStringLiteral("-*.png")}, QDir::Files, QDir::Name)) {
        bool lido = false;
        const QString saida = roda(QStringLiteral("zbarimg"),
                                   {QStringLiteral("-q"), info.dir().filePath(png)}, &lido);
        l.codigos << saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ++l.paginas;
        b = b && lido;
    }
    l.texto = roda(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, &c);
    *ok = a && b && c && l.paginas > 0;
    return l;
}

// The text as laid out (a label and its value on one line), each line with its blanks collapsed
// and blank lines left out: what a golden file of an extract holds.
inline QStringList linhasDoPDF(const QString& pdf, bool* ok) {
    const QString texto = roda(QStringLiteral("pdftotext"),
                               {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, ok);
    QStringList linhas;
    for (const QString& l : texto.split(QLatin1Char('\n')))
        if (!l.simplified().isEmpty()) linhas << l.simplified();
    return linhas;
}

}  // namespace emissor::teste
