#pragma once
// Where the store database is and how to log in: section "SQL Server" of veldar.ini.
#include "frame/BancoDados.h"
#include "platform/ArquivoIni.h"

#include <optional>

namespace emissor {

inline const QString kSecaoConexao = QStringLiteral("SQL Server");

// Values that were built into the Windows programs; here they are settings of veldar.ini
// (section "Seguranca" / "SQL Server") whose defaults are those same values.
struct SegredosConexao {
    static QString chaveConexaoPadrao();     // 32 characters, shared with the back office
    static QString tokenLancamentoPadrao();  // 32 upper-case hexadecimal characters
    static QString hostNuvemPadrao();
    static QString ipNuvemPadrao();
    QString chaveConexao;
    QString tokenLancamento;
    QString hostNuvem;
    QString ipNuvem;
};
SegredosConexao LerSegredos(const ArquivoIni& veldar);

struct ConfigConexao {
    QString Servidor, Banco, Login, Password;
    bool OSAuthent = false;
    bool dcc = false;
    bool VariosBancos = false;
    bool Nuvem = false;
    Motor motor = Motor::SqlServer;  // key "Motor": SQLite, PostgreSQL; absent: SQL Server
    QString driverOdbc;              // key "DriverODBC"
};

// Reads the section (no deciphering, no choice of cloud database).
ConfigConexao LerSecaoConexao(const ArquivoIni& veldar);

bool ServidorVeldar(const ConfigConexao& c, const SegredosConexao& s);
bool ServidorNaNuvem(const ConfigConexao& c, const SegredosConexao& s);
bool UsaRelogioServidor(const ConfigConexao& c, const SegredosConexao& s);
QString DescricaoServidor(const ConfigConexao& c, const SegredosConexao& s);
// Step "no server configured": SQLite needs only its file.
bool ServidorConfigurado(const ConfigConexao& c);

// The connection definition of the Windows programs ("Server=...;Database=...;..."), kept to
// decide between the three cases; it is never used to connect.
QString TextoConexao(const ConfigConexao& c);
// True when Servidor alone holds the whole definition.
bool ConexaoPorTextoCompleto(const ConfigConexao& c);
// Connection values for the driver; pastaDados resolves a relative SQLite file.
ParametrosBanco ParametrosConexao(const ConfigConexao& c, const QString& pastaDados);

// LerConfigConexao: reads, deciphers and, for the maker's cloud, lets the user pick the
// database. Nothing means the process must end (the box was shown).
std::optional<ConfigConexao> LerConfigConexao(const ArquivoIni& veldar, const QString& pastaDados,
                                              const SegredosConexao& segredos);

// ConectaBanco: connects the shared connection; false after the error box.
bool ConectaBanco(BancoDados& banco, const ConfigConexao& c, const SegredosConexao& s,
                  const QString& pastaDados);

}  // namespace emissor
