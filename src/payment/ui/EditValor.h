#pragma once
// An amount edit for the payment dialogs: a plain line edit whose validator applies the typing
// rules of the amounts ("." becomes ",", one separator, two decimals). Kept in one place so
// the shared numeric edit can replace it without touching the dialogs.
#include <QLineEdit>
#include <QValidator>

namespace emissor {

class ValidadorValor : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& texto, int& posicao) const override;
};

QLineEdit* CriaEditValor(QWidget* pai, int maxCaracteres = 0);

}  // namespace emissor
