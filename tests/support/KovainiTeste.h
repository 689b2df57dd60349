#pragma once
// A TKOVAINI over the test's store, installed as the process-wide one for the object's life.
#include "frame/TKOVAINI.h"

namespace emissor::teste {

class KovainiInstalado {
public:
    explicit KovainiInstalado(BancoDados& b) : m_k(b) { instalaKovaini(&m_k); }
    ~KovainiInstalado() { instalaKovaini(nullptr); }
    TKOVAINI& k() { return m_k; }

private:
    TKOVAINI m_k;
};

}  // namespace emissor::teste
