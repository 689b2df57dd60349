/*
 * Shows customer search results in a paged grid model. Each search hands the base class a page
 * source that calls PesquisaClientes.
 */
#include "sale/PesquisaClientesModelo.h"

namespace emissor {

// Seven titles, in the same order as the fields valor lists.
ModeloPesquisaClientes::ModeloPesquisaClientes(BancoDados& banco, QObject* pai)
    : ModeloPesquisaPaginada(
          QStringLiteral("Pesquisa de clientes"),
          {QStringLiteral("Empresa/Nome"), QStringLiteral("Codigo"),
           QStringLiteral("Endereço (logradouro)"), QStringLiteral("Bairro"),
           QStringLiteral("Cidade"), QStringLiteral("UF"), QStringLiteral("CNPJ/CPF")},
          PesquisaClientes::kTamanhoPagina, pai),
      m_pesquisa(banco) {}

int ModeloPesquisaClientes::Pesquisa(const QString& texto) {
    return recomeca(
        [this, texto](int deslocamento) { return m_pesquisa.Pagina(texto, deslocamento); });
}

int ModeloPesquisaClientes::MostraSo(qint64 controle) {
    return recomeca([this, controle](int deslocamento) {
        QList<ClientePesquisado> r;
        // Only the first page holds the customer. One row is less than a full page, so no more is
        // fetched.
        if (deslocamento == 0)
            if (auto c = m_pesquisa.PorControle(controle)) r << *c;
        return r;
    });
}

QVariant ModeloPesquisaClientes::valor(const ClientePesquisado& c, int coluna, int papel) const {
    if (papel != Qt::DisplayRole) return {};
    const QString campos[] = {c.nome, c.codigo, c.endereco, c.bairro, c.cidade, c.uf, c.cgc};
    return campos[coluna];
}

}  // namespace emissor
