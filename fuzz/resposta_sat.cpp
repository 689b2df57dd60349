// The SAT's answer: any text is read without a crash, and an accepted CF-e has its key.
#include "fiscal/RespostaSAT.h"

#include <cstdint>
#include <cstdlib>

using namespace emissor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    const QString texto =
        QString::fromUtf8(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    const RespostaSAT r = AnalisaRespostaSAT(texto, 123456);
    const Resultado<CFeRetornado> cfe = ExtraiCFe(r);
    if (cfe && cfe->chave.size() != 44) std::abort();
    return 0;
}
