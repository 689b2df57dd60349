#pragma once
// The scripted TEF dialogs of the tests: the operation runs on a worker as unattended, with
// every message, colour and QR text recorded; the operator's Cancel can be pressed when a
// given message shows; the acquirer choice and the PIX prompt answer from queues (an unqueued
// one fails the test); receipts "printed" are kept.
#include "tef/InteracaoTEF.h"

#include <QMutex>
#include <QStringList>
#include <memory>

namespace emissor::teste {

class InteracaoTEFRoteiro : public InteracaoTEF {
public:
    void esperaAdquirente(const QString& nome);
    void esperaAppPIX(bool ok);
    // The operator presses Cancel when a message containing this text is shown.
    void cancelaAoExibir(const QString& trecho);
    // The next receipts fail to print (none is kept).
    void falhaImpressao(bool falha);

    QString executaOperacao(const PedidoOperacaoTEF& pedido) override;
    QString escolheAdquirente(const QStringList& nomes, const QString& titulo) override;
    bool confirmaAppPIX() override;
    bool imprimeComprovante(const QString& comprovante, int tamanhoFonte) override;

    QStringList mensagens() const;
    QStringList qrCodes() const;
    QList<int> cores() const;
    QList<QStringList> adquirentesOferecidos() const;
    QStringList comprovantes() const;
    bool verificaSemPendencias() const;

private:
    friend class NotificacaoRoteiro;
    void falha(const QString& texto);

    mutable QMutex m_trava;
    QStringList m_adquirentes;
    QList<bool> m_appPIX;
    QString m_cancelaAo;
    bool m_falhaImpressao = false;
    QStringList m_mensagens, m_qr, m_comprovantes, m_falhas;
    QList<int> m_cores;
    QList<QStringList> m_oferecidos;
};

class RoteiroTEFInstalado {
public:
    RoteiroTEFInstalado();
    ~RoteiroTEFInstalado();
    InteracaoTEFRoteiro* operator->() const { return m_roteiro.get(); }

private:
    std::shared_ptr<InteracaoTEFRoteiro> m_roteiro;
    std::shared_ptr<InteracaoTEF> m_anterior;
};

}  // namespace emissor::teste
