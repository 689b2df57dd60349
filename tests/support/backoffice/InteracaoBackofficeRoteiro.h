#pragma once
// The scripted back-office dialogs of the tests: each authorisation dialog types the queued
// user/password pairs in order through the real controller, then presses "Cancelar" when it is
// still open. A dialog with nothing queued fails the test.
#include "backoffice/InteracaoBackoffice.h"

#include <QList>
#include <QMutex>
#include <QStringList>
#include <memory>

namespace emissor::teste {

class InteracaoBackofficeRoteiro : public InteracaoBackoffice {
public:
    using Tentativa = std::pair<QString, QString>;
    void esperaAutorizacao(QList<Tentativa> tentativas);
    void mostraAutorizar(ControladorAutorizar& controlador) override;

    QStringList titulos() const;  // the captions of the dialogs shown
    int tentativasFeitas() const;
    QStringList falhas() const;
    bool verificaSemPendencias() const;

private:
    mutable QMutex m_trava;
    QList<QList<Tentativa>> m_roteiros;
    QStringList m_titulos;
    int m_tentativas = 0;
    QStringList m_falhas;
};

// Installs a fresh script for the life of the object, then the one it replaced.
class RoteiroBackofficeInstalado {
public:
    RoteiroBackofficeInstalado();
    ~RoteiroBackofficeInstalado();
    InteracaoBackofficeRoteiro* operator->() const { return m_roteiro.get(); }

private:
    std::shared_ptr<InteracaoBackofficeRoteiro> m_roteiro;
    std::shared_ptr<InteracaoBackoffice> m_anterior;
};

}  // namespace emissor::teste
