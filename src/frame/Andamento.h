#pragma once
// What a long operation shows while it runs (status text, the waiting window, the buttons, the
// busy cursor). The window or the external call that starts an operation hands it one; every
// method does nothing by default, so an operation run without a window needs none.
#include <QString>

namespace emissor {

class Andamento {
public:
    virtual ~Andamento() = default;
    // The step being taken: the main window's status panel 0, the external call's label.
    virtual void status(const QString& texto) { (void)texto; }
    // A passing text over the status (a settings read, an access-log write); an empty text
    // brings back what the status showed before.
    virtual void statusPassageiro(const QString& texto) { (void)texto; }
    // A second line of detail: the main window's panel 1.
    virtual void detalhe(const QString& texto) { (void)texto; }
    // The waiting window over the window that started the operation.
    virtual void aguarde(bool mostrar) { (void)mostrar; }
    // The buttons that could start another operation meanwhile.
    virtual void habilitaBotoes(bool habilitar) { (void)habilitar; }
    virtual void cursorEspera(bool espera) { (void)espera; }
};

// Shows nothing.
Andamento& andamentoNulo();

// The store-wide status line that settings reads and access-log writes report to (the main
// window's panel 0 while it is open; nothing otherwise). The window installs itself and
// removes itself (nullptr) when it closes.
Andamento& andamento();
void instalaAndamento(Andamento* andamento);

// The busy cursor for the life of the object.
class CursorOcupado {
public:
    explicit CursorOcupado(Andamento& a) : m_andamento(a) { m_andamento.cursorEspera(true); }
    ~CursorOcupado() { m_andamento.cursorEspera(false); }
    CursorOcupado(const CursorOcupado&) = delete;
    CursorOcupado& operator=(const CursorOcupado&) = delete;

private:
    Andamento& m_andamento;
};

}  // namespace emissor
