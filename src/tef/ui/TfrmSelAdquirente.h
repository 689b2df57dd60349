#pragma once
// The acquirer choice, the first time the network offers several.
#include <QDialog>

class QComboBox;

namespace emissor {

class TfrmSelAdquirente : public QDialog {
    Q_OBJECT
public:
    TfrmSelAdquirente(const QStringList& nomes, const QString& titulo, QWidget* parent = nullptr);
    // The chosen name, trimmed; empty when the window did not close with OK.
    static QString Execute(const QStringList& nomes, const QString& titulo);
    QString FAdquirenteSelecionado;

protected:
    void reject() override;

private:
    bool confere();
    QComboBox* m_combo;
};

}  // namespace emissor
