#pragma once
// The one message box: style codes, caption rules and which boxes go to the log.
#include "frame/Interacao.h"

namespace emissor {

// Windows message-box style bits still accepted as an `estilo`.
namespace EstiloWin {
constexpr int MB_OK = 0x0;
constexpr int MB_OKCANCEL = 0x1;
constexpr int MB_YESNOCANCEL = 0x3;
constexpr int MB_YESNO = 0x4;
constexpr int MB_ICONERROR = 0x10;
constexpr int MB_ICONQUESTION = 0x20;
constexpr int MB_ICONWARNING = 0x30;
constexpr int MB_ICONINFORMATION = 0x40;
constexpr int MB_DEFBUTTON2 = 0x100;
}  // namespace EstiloWin

constexpr int kMaxTextoMensagem = 1000;

// Works out the box for an estilo/caption pair (no logging, no showing).
CaixaMensagem MontaCaixa(const QString& texto, const QString& titulo, int estilo);

// Shows the box through the installed interaction and answers the button pressed.
int ExibeMensagem(const QString& texto, const QString& titulo = QString(), int estilo = 0,
                  bool gravarComTitulo = false);

// Convenience for the common "ERRO" box with the database's or platform's message.
void ExibeErro(const QString& texto);

}  // namespace emissor
