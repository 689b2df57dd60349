/*
 * Builds amount edits whose validator runs AjustaTextoDigitado on every change.
 */
#include "payment/ui/EditValor.h"

#include "payment/ValorTexto.h"

namespace emissor {

QValidator::State ValidadorValor::validate(QString& texto, int&) const {
    // The text is changed in place, so a typed "." already shows as ","; a refused key leaves the
    // edit as it was.
    return AjustaTextoDigitado(texto) ? Acceptable : Invalid;
}

QLineEdit* CriaEditValor(QWidget* pai, int maxCaracteres) {
    auto* edit = new QLineEdit(pai);
    edit->setValidator(new ValidadorValor(edit));
    if (maxCaracteres > 0) edit->setMaxLength(maxCaracteres);
    return edit;
}

}  // namespace emissor
