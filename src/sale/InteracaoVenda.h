#pragma once
// The dialogs of the sale area: lookups, the scale, the supervisor's authorisation, the
// expiry-date prompt and the discount dialog. The program installs the Qt windows (sale/ui),
// tests a scripted fake; this class itself is the unattended behaviour: nothing is found,
// nothing is authorised, the scale is absent.
#include "frame/DecimalExato.h"
#include "frame/Dinheiro.h"
#include "platform/Resultado.h"
#include "sale/ImpressaoComprovante.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace emissor {

// The guarded operations of the sale that a supervisor may allow.
enum class AutorizacaoVenda { EstoqueNegativo, CancelarItemVenda, CancelarVenda };

// TTlInput in date mode.
struct PedidoData {
    QString titulo;
    QString mensagem;
    QString textoProposto;  // dd/MM/yyyy or empty
    bool mostraCancelar = false;
};

enum class TipoDesconto { Percentual = 0, Valor = 1, Total = 2 };

// What TfrmDesconto works with, and what it answers when "&Aplicar" accepts.
struct PedidoDesconto {
    Dinheiro totalVenda;
    TipoDesconto tipoInicial = TipoDesconto::Percentual;
    double maximoLoja = 100;
    double maximoUsuario = 0;
};
struct RespostaDesconto {
    DecimalExato percentual;
    TipoDesconto tipo = TipoDesconto::Percentual;
    DecimalExato valorDigitado;  // the number typed, in the kind's own unit
};

class ProdutosTroca;
struct PedidoTexto;

class InteracaoVenda {
public:
    virtual ~InteracaoVenda() = default;
    // The product search dialog for a text: the chosen product's Controle, as text.
    virtual std::optional<QString> PesquisaProduto(const QString& textoInicial);
    // The customer search dialog: the chosen customer's Controle, as text.
    virtual std::optional<QString> PesquisaCliente(const QString& textoInicial);
    // One weight off the scale, kg with three decimals; read off the GUI thread.
    virtual Resultado<DecimalExato> LePesoBalanca();
    // A supervisor's name and password for the operation; true when one allowed it.
    virtual bool AutorizaSupervisor(AutorizacaoVenda operacao);
    // The date typed and confirmed, or nothing (only when Cancel shows).
    virtual std::optional<QString> PedeData(const PedidoData& pedido);
    // TfrmDesconto; nothing when closed without "&Aplicar".
    virtual std::optional<RespostaDesconto> PedeDesconto(const PedidoDesconto& pedido);
    // TfrmSelProdsTroca over the returned goods; true when "Confirmar troca" confirmed them.
    virtual bool SelProdsTroca(ProdutosTroca& lista);
    // One copy of the sale receipt: the printer (chosen in the print dialog when asked), or a
    // PDF in the data root when there is none. Unattended: the PDF.
    virtual Resultado<DestinoComprovante> imprimeComprovante(
        const QStringList& linhas, const OpcoesImpressaoComprovante& opcoes);
    // `EditaTexto`: a multi-line text with OK and "Cancelar"; the text confirmed, trimmed, or
    // nothing. Unattended: nothing (the text stays as it was).
    virtual std::optional<QString> EditaTexto(const PedidoTexto& pedido);
};

InteracaoVenda& interacaoVenda();
// Answers the one it replaces.
std::shared_ptr<InteracaoVenda> instalaInteracaoVenda(std::shared_ptr<InteracaoVenda> nova);

}  // namespace emissor
