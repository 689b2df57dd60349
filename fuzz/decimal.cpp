// The decimal parser and the arithmetic: a value read back from its own text is itself, and
// no operation on two read values crashes (the sanitizers catch an overflow).
#include "frame/DecimalExato.h"

#include <cstdint>
#include <cstdlib>

using namespace emissor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    const QByteArray bytes(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    const qsizetype meio = bytes.indexOf('|');
    const QString a = QString::fromLatin1(meio < 0 ? bytes : bytes.left(meio));
    const QString b = QString::fromLatin1(meio < 0 ? QByteArray("3") : bytes.mid(meio + 1));
    const Resultado<DecimalExato> x = DecimalExato::leTexto(a);
    const Resultado<DecimalExato> y = DecimalExato::leTexto(b);
    if (!x || !y) return 0;
    const Resultado<DecimalExato> volta = DecimalExato::leTexto(x->paraTexto(x->casas()));
    if (!volta || !(volta.valor() == x.valor())) std::abort();
    for (const auto regra : {RegraArredondamento::Sistema, RegraArredondamento::ABNT,
                             RegraArredondamento::MeioAcima}) {
        (void)DecimalExato::divide(*x, *y, 12, regra).paraTexto(12);
        (void)x->arredondado(2, regra).paraTexto(2);
    }
    (void)(*x * *y).paraTexto(4);
    (void)(*x + *y).paraDinheiro();
    (void)(*x - *y < *x);
    return 0;
}
