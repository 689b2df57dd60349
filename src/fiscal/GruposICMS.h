#pragma once
// The ICMS groups of the CF-e-SAT sale layout and the codes each one takes: the one table that
// both the sale XML and the checks before sending read. The layout has no group for the other
// codes (CST 10, 30, 51, 70; CSOSN 103, 201, 202, 203...): a SAT refuses them.
#include "frame/ContextoAplicacao.h"

#include <QString>
#include <QStringList>

namespace emissor {

struct GrupoICMS {
    QString grupo;  // ICMS00, ICMS40, ICMSSN102, ICMSSN900
    QString campo;  // CST or CSOSN
    QStringList codigos;
    bool comAliquota = false;  // carries pICMS
};

// The group that takes the document's code under the regime; nullptr when none does.
const GrupoICMS* GrupoICMSDoCodigo(RegimeTributario regime, const QString& codigo);

// The codes the layout takes under the regime, in the table's order: "00, 20, 90, 40, 41, 50, 60".
QString CodigosICMSAceitos(RegimeTributario regime);

// The document's code of a product's cst: under the normal regime its last two characters when
// they are a CST (00, 10, 20, 30, 40, 41, 45, 50, 51, 60, 70, 90), else 00; under Simples
// Nacional the code when it is a CSOSN (102, 103, 201, 202, 203, 300, 400, 500, 900), else 102
// (so 101 and empty go as 102). Whether the layout takes it is GrupoICMSDoCodigo's answer.
QString CodigoICMSDoProduto(const QString& cst, RegimeTributario regime);

}  // namespace emissor
