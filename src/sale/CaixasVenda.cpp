/*
 * Thin wrappers that give ExibeMensagem a fixed title and style code for each kind of box. The
 * yes/no helpers compare its answer with mrSim, so any other answer counts as no.
 * PerguntaSimNaoCancelar hands back the raw answer for the caller to tell the three apart.
 */
#include "sale/CaixasVenda.h"

#include "frame/ExibeMensagem.h"

namespace emissor::caixas {

void Informacao(const QString& texto, const QString& titulo) { ExibeMensagem(texto, titulo, 0); }

void Erro(const QString& texto) { ExibeMensagem(texto, QStringLiteral("ERRO"), 0); }

void Aviso(const QString& texto) { ExibeMensagem(texto, QString(), EstiloWin::MB_ICONWARNING); }

bool Pergunta(const QString& texto, const QString& titulo) {
    return ExibeMensagem(texto, titulo, -2) == mrSim;
}

int PerguntaSimNaoCancelar(const QString& texto, EstiloSimNaoCancelar estilo) {
    using namespace EstiloWin;
    // The warning form also sets MB_DEFBUTTON2, making the second button the default.
    const int tipo = estilo == EstiloSimNaoCancelar::Pergunta
                         ? MB_ICONQUESTION | MB_YESNOCANCEL
                         : MB_ICONWARNING | MB_YESNOCANCEL | MB_DEFBUTTON2;
    return ExibeMensagem(texto, QString(), tipo);
}

bool PerguntaSim(const QString& texto, const QString& titulo) {
    return ExibeMensagem(texto, titulo, -3) == mrSim;
}

bool PerguntaAviso(const QString& texto) {
    using namespace EstiloWin;
    return ExibeMensagem(texto, QString(), MB_ICONWARNING | MB_YESNO | MB_DEFBUTTON2) == mrSim;
}

}  // namespace emissor::caixas
