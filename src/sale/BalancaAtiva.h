#pragma once
// The scale's line kept open across readings (SempreAtiva): opening and setting a serial port
// costs more than the reading itself. The line lives in a thread of its own, because a port
// belongs to the thread that opened it and every reading comes from a new thread
// (EmSegundoPlano). It is opened again after a failed reading or a change of settings.
#include "sale/Balanca.h"

#include <QThread>
#include <memory>

namespace emissor {

class ConexaoBalanca;

class BalancaAtiva {
public:
    BalancaAtiva();
    ~BalancaAtiva();
    BalancaAtiva(const BalancaAtiva&) = delete;
    BalancaAtiva& operator=(const BalancaAtiva&) = delete;

    // Blocking, like LerPesoBalanca; the model must have been checked.
    Resultado<DecimalExato> le(const ConfigBalanca& config);
    // Closes the line (the next reading opens it); for the end of the run.
    void fecha();

private:
    Resultado<DecimalExato> leNaLinha(const ConfigBalanca& config);  // in m_linha's thread

    QThread m_linha;
    QObject* m_contexto;  // lives in m_linha
    std::unique_ptr<ConexaoBalanca> m_conexao;
    ConfigBalanca m_aberta;
};

// The checkout's one kept line, closed when the application ends.
BalancaAtiva& BalancaDoCaixa();

}  // namespace emissor
