#pragma once
// Qt's own texts (the standard buttons Yes/No/Cancel, the print and file dialogs) in Brazilian
// Portuguese, from the translations the system installs with Qt.
class QCoreApplication;

namespace emissor {

// True when the translation was found and installed on the application.
bool InstalaTraducaoQt(QCoreApplication& aplicacao);

}  // namespace emissor
