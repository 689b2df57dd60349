// The IBPT table: any file is read without a crash, and every rate found is a percent the
// table could hold.
#include "fiscal/IBPT.h"
#include "platform/Cp1252.h"

#include <cstdint>
#include <cstdlib>

using namespace emissor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    const QByteArray bytes(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    QStringList linhas;
    for (const QByteArray& linha : bytes.split('\n')) linhas.append(deCp1252(linha));
    const TabelaIBPT t = TabelaIBPT::deLinhas(linhas);
    for (const QString& linha : linhas) {
        const QString ncm = SeparaCamposIBPT(linha).value(0).left(8);
        for (const auto coluna : {TabelaIBPT::Federal, TabelaIBPT::Estadual, TabelaIBPT::Municipal})
            if (t.aliquota(ncm, coluna).casas() > 2) std::abort();
    }
    return 0;
}
