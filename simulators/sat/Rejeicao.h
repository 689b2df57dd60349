// A refused input: the validation rule that failed and what was wrong. The answer turns the rule
// into the rejection code (CCCC) configured for it.
#pragma once

#include <stdexcept>
#include <string>

namespace satsim {

struct Rejeicao : std::runtime_error {
    std::string regra;
    Rejeicao(std::string regra_, const std::string& detalhe)
        : std::runtime_error(detalhe), regra(std::move(regra_)) {}
};

}  // namespace satsim
