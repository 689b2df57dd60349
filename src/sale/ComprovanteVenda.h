#pragma once
// The non-fiscal sale receipt ("comprovante de venda") of a stored sale: read from the store
// tables, written as fixed-width text lines (what a golden file holds), and drawn on a printer
// or into a PDF in the data root.
#include "frame/BancoDados.h"
#include "frame/DecimalExato.h"
#include "frame/Dinheiro.h"
#include "platform/Resultado.h"
#include "sale/ImpressaoComprovante.h"

#include <QDate>
#include <QList>
#include <QStringList>

class QPagedPaintDevice;

namespace emissor {

struct ItemComprovante {
    DecimalExato quantidade;
    QString unidade, codigo, produto;
    Dinheiro total, totVenda;  // gross and net line value
};

struct PagamentoComprovante {
    QString recebimento;
    Dinheiro valor, troco;
};

struct ParcelaComprovante {
    QString parcela, numdoc;
    QDate vencimento;
    Dinheiro divida;
};

struct DadosComprovante {
    QString pedido, nota, data, hora, vendedor, recebimento, obs;
    Dinheiro frete;
    QString cliente, documento, identidade, endereco, telefones;
    bool pessoaFisica = false;
    QList<ItemComprovante> itens;
    QList<PagamentoComprovante> pagamentos;
    QList<ParcelaComprovante> parcelas;
    QStringList cabecalho, rodape;  // stored texts CprVenda and ObsVenda, or the trade name
};

struct OpcoesComprovante {
    bool impValVend = false;   // line values after discounts
    bool impPagMisto = true;   // every payment line
    bool imprimeTroco = true;  // a "Troco" line
    bool impFatura = true;     // the instalment plan
    bool impTxtResp = false;   // the promissory declaration of a person
    bool impMemo = true;       // the sale's observations
    int largura = 72;          // characters per line
    int copias = 1;
    bool pedeConfirmacaoEntreVias = false;  // asks whether each copy came out before the next
    bool imprimeLogo = false;               // chkImpLogo: tabarquivos LOGOTIPO at the top
    bool ajustaLogotipo = true;
    bool selecionaImpressora = false;  // the extract's setting: the print dialog first
};

// The options as the store set them (TABKOVAINI, Comprovante).
OpcoesComprovante LeOpcoesComprovante();

// "O pedido <id> não foi localizado." when the sale does not exist.
Resultado<DadosComprovante> LeComprovanteVenda(BancoDados& banco, qint64 pedido,
                                               const QString& nomeFantasia);

QStringList TextoComprovanteVenda(const DadosComprovante& d, const OpcoesComprovante& o);

// The quantity with as many decimals as its fraction needs (none, two or three) and thousands
// separators: 2 -> "2", 1,5 -> "1,50", 0,125 -> "0,125", 1,005 -> "1,005".
QString FormataQuantidade(const DecimalExato& q);

// Draws the lines, one monospaced page after another, below the logotype when there is one
// (at most 6 cm by 3 cm; stretched into that box when `ajusta`).
Resultado<void> DesenhaComprovante(const QStringList& linhas, QPagedPaintDevice& dispositivo,
                                   const QImage& logotipo = {}, bool ajusta = true);

// A page of 15 cm or less may cut the receipt: the cashier says whether to go on.
bool ConfirmaTamanhoPapel(double alturaCm);

// The copy as a PDF in the data root (Comprovantes/venda-<id>.pdf); answers its path.
Resultado<QString> GravaComprovantePDF(const QStringList& linhas,
                                       const OpcoesImpressaoComprovante& opcoes);

// `ImprimeComprovanteVenda`: proposes the observations for editing (`impMemo`), then prints
// the copies through the sale dialogs, asking between them when the store wants it. Answers
// where the receipt went: the PDF's path, or the printer's name; an error text otherwise.
Resultado<QString> ImprimeComprovanteVenda(BancoDados& banco, qint64 pedido,
                                           const OpcoesComprovante& opcoes,
                                           const QString& nomeFantasia);

}  // namespace emissor
