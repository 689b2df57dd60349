#pragma once
// The dialogs of the fiscal area: the customer's address, the extract's destination, the
// printer, the XML folder and the settings screen. The program installs the Qt windows
// (fiscal/ui), tests a scripted fake; without either, the unattended behaviour below answers:
// nobody is asked, an incomplete delivery address is left out of the CF-e, the extract goes to
// PDF and a folder is only logged.
#include "fiscal/DadosCFe.h"

#include <memory>
#include <optional>

namespace emissor {

class ExtratoCFe;

// How the customer-address dialog ended.
struct EnderecoRespondido {
    TDadosDestinatario destinatario;  // what the CF-e gets; empty when the operator gave up
    bool atualizaCadastro = false;    // the customer's record takes the address too
};

// Where the extract of a new CF-e goes.
enum class DestinoExtrato { Imprimir = 0, Email = 1, Nenhum = -1 };

// How the printer took an extract. SemImpressora: the operator expected a printer and none
// exists; SomentePDF: this interaction has no printer (unattended), the PDF is the way.
// Both leave the extract as PDF.
enum class ResultadoImpressora { Impresso, Cancelado, SemImpressora, SomentePDF };

class InteracaoFiscal {
public:
    virtual ~InteracaoFiscal() = default;
    // The address dialog over a copy of the recipient whose address is incomplete.
    virtual EnderecoRespondido completaEnderecoCliente(const TDadosDestinatario& destinatario);
    // "Selecione o tipo de extrato".
    virtual DestinoExtrato escolheExtrato();
    // The print dialog when the settings ask for it, then the printer.
    virtual ResultadoImpressora imprimeExtrato(const ExtratoCFe& extrato);
    // The folder in the system's file manager.
    virtual void abrePasta(const QString& pasta);
    // The save dialog proposing `nomeProposto`: the chosen path, or nothing when cancelled. It
    // never asks about replacing a file: the rule does.
    virtual std::optional<QString> escolheArquivoSalvar(const QString& nomeProposto);
    // The modal settings screen; false when this program has none to show.
    virtual bool abreTelaConfiguracoes();
};

// The interaction every fiscal rule uses; the program installs one at start-up, tests their fake.
InteracaoFiscal& interacaoFiscal();
// Answers the one it replaces.
std::shared_ptr<InteracaoFiscal> instalaInteracaoFiscal(std::shared_ptr<InteracaoFiscal> nova);

}  // namespace emissor
