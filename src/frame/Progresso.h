#pragma once
// The start-up progress window as the rules see it.
#include <QString>

namespace emissor {

class Progresso {
public:
    virtual ~Progresso() = default;
    virtual void Incrementa(const QString& Mensagem) = 0;
    virtual void fecha() = 0;
};

class ProgressoNulo : public Progresso {
public:
    void Incrementa(const QString&) override {}
    void fecha() override {}
};

}  // namespace emissor
