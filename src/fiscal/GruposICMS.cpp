/*
 * Keeps two fixed tables of ICMS groups, one for the normal regime and one for every other regime,
 * and answers three questions from them: which group takes a code, which codes are taken, and
 * which code a product's stored cst turns into. CodigoICMSDoProduto only narrows a stored value to
 * a known code. The group lookup then decides whether the layout takes that code, so CST 45 passes
 * the first step and gets nullptr from the second.
 */
#include "fiscal/GruposICMS.h"

namespace emissor {
namespace {

// Function-local statics, built once on first use; GrupoICMSDoCodigo hands out pointers into them,
// and those pointers stay valid for the whole run.
const QList<GrupoICMS>& grupos(RegimeTributario regime) {
    static const QList<GrupoICMS> normal{
        {QStringLiteral("ICMS00"),
         QStringLiteral("CST"),
         {QStringLiteral("00"), QStringLiteral("20"), QStringLiteral("90")},
         true},
        {QStringLiteral("ICMS40"),
         QStringLiteral("CST"),
         {QStringLiteral("40"), QStringLiteral("41"), QStringLiteral("50"), QStringLiteral("60")},
         false}};
    static const QList<GrupoICMS> simples{
        {QStringLiteral("ICMSSN102"),
         QStringLiteral("CSOSN"),
         {QStringLiteral("102"), QStringLiteral("300"), QStringLiteral("400"),
          QStringLiteral("500")},
         false},
        {QStringLiteral("ICMSSN900"), QStringLiteral("CSOSN"), {QStringLiteral("900")}, true}};
    // Any regime other than Normal reads the Simples Nacional table.
    return regime == RegimeTributario::Normal ? normal : simples;
}

}  // namespace

const GrupoICMS* GrupoICMSDoCodigo(RegimeTributario regime, const QString& codigo) {
    for (const GrupoICMS& g : grupos(regime))
        if (g.codigos.contains(codigo)) return &g;
    return nullptr;
}

QString CodigosICMSAceitos(RegimeTributario regime) {
    QStringList todos;
    // Codes are appended group by group in table order: under Simples Nacional this gives "102,
    // 300, 400, 500, 900".
    for (const GrupoICMS& g : grupos(regime)) todos += g.codigos;
    return todos.join(QStringLiteral(", "));
}

QString CodigoICMSDoProduto(const QString& cst, RegimeTributario regime) {
    // The codes the back office may store; anything else is read as the regime's default.
    static const QStringList csts{QStringLiteral("00"), QStringLiteral("10"), QStringLiteral("20"),
                                  QStringLiteral("30"), QStringLiteral("40"), QStringLiteral("41"),
                                  QStringLiteral("45"), QStringLiteral("50"), QStringLiteral("51"),
                                  QStringLiteral("60"), QStringLiteral("70"), QStringLiteral("90")};
    static const QStringList csosns{
        QStringLiteral("102"), QStringLiteral("103"), QStringLiteral("201"),
        QStringLiteral("202"), QStringLiteral("203"), QStringLiteral("300"),
        QStringLiteral("400"), QStringLiteral("500"), QStringLiteral("900")};
    if (regime == RegimeTributario::Normal) {
        // The last two characters carry the CST when an origin digit precedes it: "060" gives "60"
        // and " 041 " gives "41", while "1" stays "1" and falls to "00".
        const QString finais = cst.trimmed().right(2);
        return csts.contains(finais) ? finais : QStringLiteral("00");
    }
    const QString c = cst.trimmed();
    return csosns.contains(c) ? c : QStringLiteral("102");
}

}  // namespace emissor
