// The extract's reader of the signed CF-e: any bytes are answered without a crash.
#include "fiscal/ExtratoCFe.h"

#include <cstdint>

using namespace emissor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    (void)LeExtratoCFe(QByteArray(reinterpret_cast<const char*>(dados), qsizetype(tamanho)));
    return 0;
}
