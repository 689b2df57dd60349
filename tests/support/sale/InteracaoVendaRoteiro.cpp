#include "support/sale/InteracaoVendaRoteiro.h"

#include "frame/Interacao.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

namespace emissor::teste {

void InteracaoVendaRoteiro::esperaProduto(std::optional<QString> c) {
    QMutexLocker t(&m_trava);
    // A queued std::nullopt is handed back as the answer and registers no failure.
    m_produtos.append(std::move(c));
}
void InteracaoVendaRoteiro::esperaCliente(std::optional<QString> c) {
    QMutexLocker t(&m_trava);
    m_clientes.append(std::move(c));
}
void InteracaoVendaRoteiro::esperaPeso(Resultado<DecimalExato> peso) {
    QMutexLocker t(&m_trava);
    // A queued Falha is returned as the scale's reading and is not a script failure.
    m_pesos.append(std::move(peso));
}
void InteracaoVendaRoteiro::esperaAutorizacao(bool concedida) {
    QMutexLocker t(&m_trava);
    m_autorizacoes.append(concedida);
}
void InteracaoVendaRoteiro::esperaData(std::optional<QString> data) {
    QMutexLocker t(&m_trava);
    m_datas.append(std::move(data));
}
void InteracaoVendaRoteiro::esperaDesconto(
    std::function<std::optional<RespostaDesconto>(const PedidoDesconto&)> f) {
    QMutexLocker t(&m_trava);
    m_descontos.append(std::move(f));
}

void InteracaoVendaRoteiro::esperaTroca(std::function<bool(ProdutosTroca&)> f) {
    QMutexLocker t(&m_trava);
    m_trocas.append(std::move(f));
}

void InteracaoVendaRoteiro::esperaImpressao(Resultado<DestinoComprovante> destino) {
    QMutexLocker t(&m_trava);
    m_impressoes.append(std::move(destino));
}

void InteracaoVendaRoteiro::esperaEdicao(std::optional<QString> texto) {
    QMutexLocker t(&m_trava);
    m_edicoes.append(std::move(texto));
}

// The call is logged before the queue is checked, so chamadas() also shows unexpected dialogs.
// Returns true only when valor was replaced.
template <class T>
bool InteracaoVendaRoteiro::proximo(QList<T>& fila, T& valor, const QString& chamada) {
    {
        QMutexLocker t(&m_trava);
        m_chamadas.append(chamada);
        if (!fila.isEmpty()) {
            valor = fila.takeFirst();
            return true;
        }
    }
    // Outside the lock because registraFalha takes m_trava itself.
    registraFalha(QStringLiteral("diálogo de venda inesperado: ") + chamada);
    return false;
}

std::optional<QString> InteracaoVendaRoteiro::PesquisaProduto(const QString& texto) {
    std::optional<QString> r;
    // r stays std::nullopt when nothing was queued.
    proximo(m_produtos, r, QStringLiteral("produto:") + texto);
    return r;
}

std::optional<QString> InteracaoVendaRoteiro::PesquisaCliente(const QString& texto) {
    std::optional<QString> r;
    proximo(m_clientes, r, QStringLiteral("cliente:") + texto);
    return r;
}

Resultado<DecimalExato> InteracaoVendaRoteiro::LePesoBalanca() {
    // This fallback Falha is what the sale sees when no weight was queued.
    Resultado<DecimalExato> r = Falha{QStringLiteral("sem peso no roteiro")};
    proximo(m_pesos, r, QStringLiteral("balanca"));
    return r;
}

bool InteracaoVendaRoteiro::AutorizaSupervisor(AutorizacaoVenda operacao) {
    bool r = false;
    // The call line carries the enum's numeric value, for example "autoriza:2" for the enumerator
    // whose value is 2.
    proximo(m_autorizacoes, r, QStringLiteral("autoriza:%1").arg(int(operacao)));
    return r;
}

std::optional<QString> InteracaoVendaRoteiro::PedeData(const PedidoData& pedido) {
    std::optional<QString> r;
    proximo(m_datas, r, QStringLiteral("data:") + pedido.mensagem);
    return r;
}

std::optional<RespostaDesconto> InteracaoVendaRoteiro::PedeDesconto(const PedidoDesconto& p) {
    std::function<std::optional<RespostaDesconto>(const PedidoDesconto&)> f;
    // With no callable queued, nothing runs and the dialog answers std::nullopt. Otherwise the
    // callable gets the request after the lock is released.
    if (!proximo(m_descontos, f, QStringLiteral("desconto"))) return std::nullopt;
    return f(p);
}

bool InteracaoVendaRoteiro::SelProdsTroca(ProdutosTroca& lista) {
    std::function<bool(ProdutosTroca&)> f;
    if (!proximo(m_trocas, f, QStringLiteral("troca"))) return false;
    // The callable may edit lista in place; its result is the confirmation.
    return f(lista);
}

Resultado<DestinoComprovante> InteracaoVendaRoteiro::imprimeComprovante(
    const QStringList& linhas, const OpcoesImpressaoComprovante& opcoes) {
    {
        QMutexLocker t(&m_trava);
        // The lines and options are kept even when no destination is queued for this copy.
        m_linhasImpressas.append(linhas);
        m_opcoesImpressas.append(opcoes);
    }
    Resultado<DestinoComprovante> r = Falha{QStringLiteral("sem impressão no roteiro")};
    proximo(m_impressoes, r, QStringLiteral("imprime:%1").arg(opcoes.via));
    return r;
}

std::optional<QString> InteracaoVendaRoteiro::EditaTexto(const PedidoTexto& pedido) {
    std::optional<QString> r;
    proximo(m_edicoes, r,
            QStringLiteral("edita:") + pedido.titulo + QLatin1Char('|') + pedido.prompt +
                QLatin1Char('|') + pedido.valorInicial);
    return r;
}

QList<QStringList> InteracaoVendaRoteiro::linhasImpressas() const {
    QMutexLocker t(&m_trava);
    return m_linhasImpressas;
}

QList<OpcoesImpressaoComprovante> InteracaoVendaRoteiro::opcoesImpressas() const {
    QMutexLocker t(&m_trava);
    return m_opcoesImpressas;
}

QStringList InteracaoVendaRoteiro::chamadas() const {
    QMutexLocker t(&m_trava);
    return m_chamadas;
}

bool InteracaoVendaRoteiro::verificaSemPendencias() const {
    QMutexLocker t(&m_trava);
    QStringList problemas = m_falhas;
    // One total across all nine queues. For example, one unused produto and two unused pesos give
    // "3 resposta(s) de venda não usada(s)". Recorded prints and calls are not checked.
    const qsizetype sobras = m_produtos.size() + m_clientes.size() + m_datas.size() +
                             m_pesos.size() + m_autorizacoes.size() + m_descontos.size() +
                             m_trocas.size() + m_impressoes.size() + m_edicoes.size();
    if (sobras) problemas << QStringLiteral("%1 resposta(s) de venda não usada(s)").arg(sobras);
    for (const QString& p : std::as_const(problemas))
        qWarning("roteiro de venda: %s", qPrintable(p));
    return problemas.isEmpty();
}

// Qt Test records failures only from the thread running the test function.
void InteracaoVendaRoteiro::registraFalha(const QString& falha) {
    {
        QMutexLocker t(&m_trava);
        m_falhas.append(falha);
    }
    auto* app = QCoreApplication::instance();
    // From any other thread, or with no application object, the failure stays only in m_falhas for
    // verificaSemPendencias to report.
    if (app && QThread::currentThread() == app->thread())
        QTest::qFail(qPrintable(falha), __FILE__, __LINE__);
}

// m_roteiro is declared before m_anterior, so it is already built when installed.
RoteiroVendaInstalado::RoteiroVendaInstalado()
    : m_roteiro(std::make_shared<InteracaoVendaRoteiro>()),
      m_anterior(instalaInteracaoVenda(m_roteiro)) {}

// Restores the previous interaction. Nested installers must be destroyed in reverse order.
RoteiroVendaInstalado::~RoteiroVendaInstalado() { instalaInteracaoVenda(m_anterior); }

}  // namespace emissor::teste
