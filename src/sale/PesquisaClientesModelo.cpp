#include "sale/PesquisaClientesModelo.h"

#include "frame/Operacao.h"

namespace emissor {
namespace {

const char* const kTitulos[] = {
    "Empresa/Nome", "Codigo", "Endereço (logradouro)", "Bairro", "Cidade", "UF", "CNPJ/CPF"};
constexpr int kColunas = 7;

}  // namespace

ModeloPesquisaClientes::ModeloPesquisaClientes(BancoDados& banco, QObject* pai)
    : QAbstractTableModel(pai), m_pesquisa(banco) {}

int ModeloPesquisaClientes::Pesquisa(const QString& texto) {
    beginResetModel();
    m_texto = texto;
    m_linhas = m_pesquisa.Pagina(texto, 0);
    m_temMais = m_linhas.size() == PesquisaClientes::kTamanhoPagina;
    endResetModel();
    return m_linhas.size();
}

int ModeloPesquisaClientes::MostraSo(qint64 controle) {
    beginResetModel();
    m_linhas.clear();
    if (auto c = m_pesquisa.PorControle(controle)) m_linhas << *c;
    m_temMais = false;
    endResetModel();
    return m_linhas.size();
}

const ClientePesquisado* ModeloPesquisaClientes::cliente(int linha) const {
    return linha >= 0 && linha < m_linhas.size() ? &m_linhas[linha] : nullptr;
}

int ModeloPesquisaClientes::rowCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : int(m_linhas.size());
}

int ModeloPesquisaClientes::columnCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : kColunas;
}

QVariant ModeloPesquisaClientes::data(const QModelIndex& indice, int papel) const {
    const ClientePesquisado* c = cliente(indice.row());
    if (!c || papel != Qt::DisplayRole) return {};
    const QString campos[kColunas] = {c->nome,   c->codigo, c->endereco, c->bairro,
                                      c->cidade, c->uf,     c->cgc};
    return indice.column() >= 0 && indice.column() < kColunas ? campos[indice.column()]
                                                              : QVariant();
}

QVariant ModeloPesquisaClientes::headerData(int secao, Qt::Orientation o, int papel) const {
    if (o != Qt::Horizontal || papel != Qt::DisplayRole || secao < 0 || secao >= kColunas)
        return QAbstractTableModel::headerData(secao, o, papel);
    return QString::fromUtf8(kTitulos[secao]);
}

bool ModeloPesquisaClientes::canFetchMore(const QModelIndex& pai) const {
    return !pai.isValid() && m_temMais;
}

void ModeloPesquisaClientes::fetchMore(const QModelIndex& pai) {
    if (pai.isValid() || !m_temMais) return;
    QList<ClientePesquisado> mais;
    m_temMais = false;
    // Called by the grid from the event loop: a database error ends here.
    ExecutaOperacao(QStringLiteral("Pesquisa de clientes"), [&] {
        mais = m_pesquisa.Pagina(m_texto, int(m_linhas.size()));
        m_temMais = mais.size() == PesquisaClientes::kTamanhoPagina;
    });
    if (mais.isEmpty()) return;
    beginInsertRows({}, int(m_linhas.size()), int(m_linhas.size() + mais.size() - 1));
    m_linhas += mais;
    endInsertRows();
}

}  // namespace emissor
