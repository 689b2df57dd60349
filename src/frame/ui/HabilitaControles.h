#pragma once
// Enables, disables or empties every control of a window in one call.
class QWidget;

namespace emissor {

// 0: empties edits, lists and choices and enables them; 1: enables all; 2: disables all.
void HabilitaControles(int modo, QWidget* janela);

}  // namespace emissor
