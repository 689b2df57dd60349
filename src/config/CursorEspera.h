#pragma once
// The busy cursor for the life of the object, when a GUI application runs on this thread
// (tests and unattended runs have none).
namespace emissor {

class CursorEspera {
public:
    CursorEspera();
    ~CursorEspera();
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;

private:
    bool m_ativo = false;
};

}  // namespace emissor
