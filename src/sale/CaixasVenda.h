#pragma once
// The kinds of box the sale screen shows, over ExibeMensagem.
#include <QString>

namespace emissor::caixas {

void Informacao(const QString& texto, const QString& titulo = QString());
void Erro(const QString& texto);
void Aviso(const QString& texto);
// Yes/No, No the default.
bool Pergunta(const QString& texto, const QString& titulo = QString());
// Yes/No/Cancel; answers the RespostaCaixa. The question icon and Yes the default, unless a
// warning that defaults to No is asked for.
enum class EstiloSimNaoCancelar { Pergunta, AvisoPadraoNao };
int PerguntaSimNaoCancelar(const QString& texto,
                           EstiloSimNaoCancelar estilo = EstiloSimNaoCancelar::Pergunta);
// Yes/No, Yes the default.
bool PerguntaSim(const QString& texto, const QString& titulo = QString());
// Warning icon, Yes/No, No the default.
bool PerguntaAviso(const QString& texto);

}  // namespace emissor::caixas
