#pragma once
// The event log CFe.log: one line per event, "dd/MM/yyyy HH:mm:ss - text", CRLF, Windows-1252.
#include "frame/ContagemLog.h"
#include "platform/Resultado.h"

#include <QMutex>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace emissor {

class RegistroEventos {
public:
    static constexpr qint64 kMaxLinhas = 500000;

    // caminho: the log file; versao: written once per run after the start marker when not empty.
    RegistroEventos(QString caminho, QString versao);
    ~RegistroEventos();  // saves the line count
    RegistroEventos(const RegistroEventos&) = delete;
    RegistroEventos& operator=(const RegistroEventos&) = delete;

    // Also rotates by size: a write that would take the file past `bytes` first renames it to
    // <name>.1.<ext> (the older ones shift to .2, .3... and the one past `copias` is removed).
    void limitaTamanho(qint64 bytes, int copias);

    // Appends one line; the first write of the process applies the growth rule.
    void grava(const QString& texto);

    QString caminho() const { return m_caminho; }

private:
    // Growth rule, once per process; fails (with the reason) when the old file cannot be
    // read, mended or set aside, and then it is tried again at the next write.
    Resultado<void> iniciaSessao();
    Resultado<void> descarrega();  // appends the pending lines
    Resultado<void> giraPorTamanho(qint64 acrescimo);
    void salvaContagem();

    QMutex m_trava;
    QString m_caminho;
    QString m_versao;
    bool m_iniciado = false;
    bool m_terminaEmLinha = true;  // the file ends with a line break
    QStringList m_pendentes;       // lines not yet on disk
    ContagemLog m_contagem;        // of the file as this run wrote it
    bool m_contagemEmDia = true;
    qint64 m_tamanhoSalvo = -1;  // the size the saved count describes
    qint64 m_limiteBytes = 0;    // 0: no rotation by size
    int m_copias = 0;
};

// The process-wide log; start-up installs it. Without one, lines go nowhere.
void instalaRegistro(std::shared_ptr<RegistroEventos> registro);
RegistroEventos* registro();

// Where an access-log action goes (the access-log record installs it).
void defineDestinoAcaoAcesso(std::function<void(const QString&)> destino);

// GravaLog: appends one line to the event log; acaoAcesso also adds the text to the
// current access-log record's actions first.
void GravaLog(const QString& texto, bool acaoAcesso = false);

}  // namespace emissor
