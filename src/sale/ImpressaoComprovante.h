#pragma once
// One copy of the sale receipt on its way out: what the printer side is told, and where the
// copy went. Shared by the receipt's rule and the sale dialogs.
#include <QImage>
#include <QString>

namespace emissor {

struct OpcoesImpressaoComprovante {
    qint64 pedido = 0;  // names the PDF
    int via = 1;
    int copias = 1;
    bool selecionaImpressora = false;  // the print dialog before this copy
    QString impressora;                // empty: the system's default
    QImage logotipo;                   // null: none
    bool ajustaLogotipo = true;        // stretched into its box, else at its own size
};

struct DestinoComprovante {
    QString impressora;      // printed on this printer
    QString caminhoPDF;      // or written here, because there is no printer
    bool cancelado = false;  // the print dialog was cancelled: nothing printed
};

}  // namespace emissor
