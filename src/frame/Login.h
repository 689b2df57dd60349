#pragma once
// Users and login: FazerLogin fills sessao().usuario from tabuser; the rules of the login
// dialog live here too, so the window only forwards its events.
#include <QString>

namespace emissor {

// Login by name and password (both compared without regard to case). On success the logged
// user and the typed password are in the context, the name goes to the preferences file and
// a box tells the user and level. A database error sets execucao().terminar.
bool FazerLogin(const QString& usuario, const QString& senha);

// Automatic login by the user's Controle (the back-office software's launch): no password,
// no box and nothing written to the preferences file. An inactive or missing user is refused.
bool FazerLogin(int usuarioAutoLogin);

// The dialog's "OK" is enabled exactly when this answers true.
bool PodeConfirmarLogin(const QString& usuario, const QString& senha);

// The name last used on this computer (section Login of the preferences file).
QString UltimoUsuarioLogin();

enum class DesfechoTentativa {
    Entrou,        // the dialog closes with OK
    TentarDeNovo,  // the dialog stays open, the focus back on the name
    Desistir       // the dialog closes with Cancel (database error or too many attempts)
};

// The failed attempts of the login dialog, counted for the life of the process.
class TentativasLogin {
public:
    static constexpr int kMaximo = 5;
    // Runs FazerLogin with the typed texts and counts a failure.
    static DesfechoTentativa tenta(const QString& usuario, const QString& senha);
    static int quantidade();
    static void reinicia();  // tests: a new process
};

// "Cancelar" of the login dialog: the box and level 0. Ending the process is the caller's.
void CancelaLogin();

}  // namespace emissor
