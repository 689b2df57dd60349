#pragma once
// A progress that records what an operation showed, for the tests to read.
#include "frame/Andamento.h"

#include <QStringList>

namespace emissor::teste {

class AndamentoGravado : public Andamento {
public:
    void status(const QString& texto) override { textos << texto; }
    void statusPassageiro(const QString& texto) override { passageiros << texto; }
    void detalhe(const QString& texto) override { detalhes << texto; }
    void aguarde(bool mostrar) override { aguardes << mostrar; }
    void habilitaBotoes(bool habilitar) override { botoes << habilitar; }
    void cursorEspera(bool espera) override { cursores << espera; }

    QStringList textos;
    QStringList passageiros;
    QStringList detalhes;
    QList<bool> aguardes;
    QList<bool> botoes;
    QList<bool> cursores;
};

// Installs a recording store-wide status line for the life of the object.
class AndamentoInstalado : public AndamentoGravado {
public:
    AndamentoInstalado() { instalaAndamento(this); }
    ~AndamentoInstalado() override { instalaAndamento(nullptr); }
};

}  // namespace emissor::teste
