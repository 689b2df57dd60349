#pragma once
// The time of the internet time servers: the fetch from the two servers, the once-per-run
// background thread that fetches it, and the internet time kept in the application context.
#include <QDateTime>
#include <QString>
#include <QThread>

namespace emissor {

// The clock is left alone while it is within this many whole minutes of the servers.
constexpr qint64 kToleranciaRelogioMin = 15;

// Whole minutes between two times, seconds dropped, whatever the order.
qint64 MinutosEntre(const QDateTime& a, const QDateTime& b);
// Date and time as the log and the boxes write them ("dd/MM/yyyy HH:mm:ss").
QString TextoDataHora(const QDateTime& quando);

// The internet time of the context; invalid while no server has answered.
QDateTime DataHoraInternet();
void DefineDataHoraInternet(const QDateTime& quando);  // invalid writes 0

// Asks server 1, then server 2 when the first gives no time; answers the first time given
// (local time) or an invalid QDateTime. Each server is "host" or "host:porta". Blocks up to
// the SNTP time-out per server.
QDateTime ObtemDataHoraInternet(const QString& servidor1, const QString& servidor2);

// Runs the fetch once into the context's internet time and logs a clock that is off.
class TDataHoraInternet : public QThread {
    Q_OBJECT
public:
    TDataHoraInternet(QString servidor1, QString servidor2, QObject* parent = nullptr);

protected:
    void run() override;

private:
    const QString m_servidor1;
    const QString m_servidor2;
};

// Starts the thread with the context's time servers at lower priority; it frees itself when
// done, and a quitting application stops it and waits for it. Call from the main thread.
TDataHoraInternet* IniciaDataHoraInternet();
// Waits for a running fetch to end (asking it to stop): at the main window's close, and for
// runs that end without the event loop, whose quitting would do it. Call from the main thread.
void EncerraDataHoraInternet();
// Whether the fetch started by IniciaDataHoraInternet is still running.
bool DataHoraInternetEmExecucao();

}  // namespace emissor
