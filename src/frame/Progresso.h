#pragma once
// Start-up progress as the core sees it: the window implements it, runs without a display
// use the null one.
#include <QString>

namespace emissor {

class Progresso {
public:
    virtual ~Progresso() = default;
    // Advances one step; a non-empty Mensagem replaces the text shown.
    virtual void Incrementa(const QString& Mensagem) = 0;
    virtual void fecha() = 0;
};

class ProgressoNulo final : public Progresso {
public:
    void Incrementa(const QString&) override {}
    void fecha() override {}
};

}  // namespace emissor
