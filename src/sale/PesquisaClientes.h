#pragma once
// The customer search of the counter: by CPF/CNPJ (typed with or without the mask), by a part
// of the name (without regard to case and accents), or every customer, a page at a time.
#include "frame/BancoDados.h"

#include <QList>
#include <QString>

namespace emissor {

struct ClientePesquisado {
    qint64 controle = 0;
    QString nome;
    QString codigo;
    QString endereco;
    QString bairro;
    QString cidade;
    QString uf;
    QString cgc;
};

// The stored (masked) document when the text holds exactly 11 or 14 digits, else empty.
QString DocumentoDigitado(const QString& texto);

class PesquisaClientes {
public:
    static constexpr int kTamanhoPagina = 100;

    explicit PesquisaClientes(BancoDados& banco) : m_banco(banco) {}

    // Empty text: every customer, by name.
    QList<ClientePesquisado> Pagina(const QString& texto, int deslocamento,
                                    int limite = kTamanhoPagina);
    std::optional<ClientePesquisado> PorControle(qint64 controle);

private:
    BancoDados& m_banco;
};

}  // namespace emissor
