#include "frame/ExibeMensagem.h"

#include "frame/GravaLog.h"

#include <QGuiApplication>
#include <QThread>

namespace emissor {
namespace {

// A text or caption longer than the box holds is cut, never refused: the box still has to
// reach the user. The cut text is also what goes to the log, so the log says what was shown.
// A surrogate pair is never split.
QString limita(const QString& texto) {
    if (texto.size() <= kMaxTextoMensagem) return texto;
    qsizetype n = kMaxTextoMensagem;
    if (texto.at(n - 1).isHighSurrogate()) --n;
    return texto.left(n);
}

IconeCaixa iconeWin(int estilo) {
    switch (estilo & 0x70) {
        case EstiloWin::MB_ICONERROR:
            return IconeCaixa::Erro;
        case EstiloWin::MB_ICONQUESTION:
            return IconeCaixa::Pergunta;
        case EstiloWin::MB_ICONWARNING:
            return IconeCaixa::Aviso;
        case EstiloWin::MB_ICONINFORMATION:
            return IconeCaixa::Informacao;
        default:
            return IconeCaixa::Nenhum;
    }
}

// A Windows style word: icon, buttons (the sets the box offers; others fall back to OK)
// and the second button as default.
CaixaMensagem caixaWin(int estilo) {
    CaixaMensagem c;
    c.icone = iconeWin(estilo);
    const int botoes = estilo & 0x0F;
    c.botoes = botoes == EstiloWin::MB_OKCANCEL      ? BotoesCaixa::OkCancelar
               : botoes == EstiloWin::MB_YESNO       ? BotoesCaixa::SimNao
               : botoes == EstiloWin::MB_YESNOCANCEL ? BotoesCaixa::SimNaoCancelar
                                                     : BotoesCaixa::Ok;
    const bool segundo = (estilo & EstiloWin::MB_DEFBUTTON2) != 0;
    switch (c.botoes) {
        case BotoesCaixa::Ok:
            c.botaoPadrao = mrOk;
            break;
        case BotoesCaixa::OkCancelar:
            c.botaoPadrao = segundo ? mrCancelar : mrOk;
            break;
        case BotoesCaixa::SimNao:
        case BotoesCaixa::SimNaoCancelar:
            c.botaoPadrao = segundo ? mrNao : mrSim;
            break;
    }
    c.bipe = true;
    return c;
}

CaixaMensagem caixaDoEstilo(int estilo, const QString& titulo) {
    CaixaMensagem c;
    if (estilo > 0) return caixaWin(estilo);
    if (estilo == 0 && titulo == QLatin1String("ERRO")) {
        c.icone = IconeCaixa::Erro;
    } else if (estilo == 0 || estilo == -1) {
        c.icone = IconeCaixa::Informacao;
        c.bipe = true;
    } else if (estilo == -2 || estilo == -3) {
        c.icone = IconeCaixa::Pergunta;
        c.botoes = BotoesCaixa::SimNao;
        c.botaoPadrao = estilo == -2 ? mrNao : mrSim;
    } else {
        c.icone = IconeCaixa::Nenhum;
        c.botoes = BotoesCaixa::SimNao;
        c.botaoPadrao = mrSim;
        c.bipe = true;
    }
    return c;
}

bool erroSimples(const CaixaMensagem& c) {
    return c.icone == IconeCaixa::Erro && c.botoes == BotoesCaixa::Ok;
}

bool tituloErro(const QString& titulo) {
    return titulo.compare(QLatin1String("ERRO"), Qt::CaseInsensitive) == 0;
}

// A busy cursor left by the caller would hide that the box waits for the user. Only the
// window thread of a GUI application may touch it.
void restauraCursor() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread()) return;
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

}  // namespace

CaixaMensagem MontaCaixa(const QString& texto, const QString& titulo, int estilo) {
    CaixaMensagem c = caixaDoEstilo(estilo, limita(titulo));
    c.texto = limita(texto);
    c.titulo = limita(titulo);
    if (c.titulo.isEmpty())
        c.titulo = erroSimples(c) ? QStringLiteral("ERRO") : QStringLiteral("Atenção");
    return c;
}

int ExibeMensagem(const QString& texto, const QString& titulo, int estilo, bool gravarComTitulo) {
    restauraCursor();
    const QString t = limita(texto);
    const QString tit = limita(titulo);
    if (gravarComTitulo)
        GravaLog(tit.isEmpty() ? t : tit + QStringLiteral(" - ") + t);
    else if (tituloErro(tit))
        GravaLog(t);

    const CaixaMensagem caixa = MontaCaixa(t, tit, estilo);
    // Bringing the application to the front belongs to the window implementation.
    if (erroSimples(caixa) || tituloErro(caixa.titulo))
        GravaLog(QStringLiteral("ERRO: ") + t.trimmed());
    return interacao().mostraCaixa(caixa);
}

void ExibeErro(const QString& texto) { ExibeMensagem(texto, QStringLiteral("ERRO"), 0); }

}  // namespace emissor
