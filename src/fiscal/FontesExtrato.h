#pragma once
// The extract's fonts travel with the program (DejaVu Sans and its bold, with their licence in
// the resources): the PDF is drawn the same on every machine, and the program need not search
// the system's fonts for them.

namespace emissor {

// Registers the bundled fonts with Qt's font database, once per process; later calls only
// answer. False when a font could not be registered (the system's fonts are used then).
bool RegistraFontesExtrato();

// For a run without a display, where no window is ever shown: before the application object,
// makes the bundled fonts the only ones, so the system's font configuration (dozens of files
// parsed at every start) is never read. Windows would lose the system's fonts: not for them.
void UsaSoFontesProprias();

}  // namespace emissor
