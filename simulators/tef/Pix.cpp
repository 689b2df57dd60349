// The PIX "copia e cola" text: EMV merchant-presented fields (id, two-digit length, value)
// closed by a CRC-16/CCITT-FALSE, so a bank app's reader accepts it.
#include "Comprovante.h"
#include "Host.h"

#include <cstdint>
#include <cstdio>

namespace tefsim {

namespace {

// Writes the value's length as two decimal digits between id and value. For example, campo("53",
// "986") gives "5303986".
std::string campo(const char* id, const std::string& valor) {
    char tamanho[3];
    std::snprintf(tamanho, sizeof tamanho, "%02zu", valor.size() % 100);
    return id + std::string(tamanho) + valor;
}

// Polynomial 0x1021 starting at 0xFFFF, with no bit reflection and no final XOR. The result is
// four uppercase hex digits.
std::string crc16(const std::string& dados) {
    std::uint16_t crc = 0xFFFF;
    for (const unsigned char byte : dados) {
        crc ^= static_cast<std::uint16_t>(byte << 8);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021)
                                 : static_cast<std::uint16_t>(crc << 1);
    }
    char texto[5];
    std::snprintf(texto, sizeof texto, "%04X", crc);
    return texto;
}

}  // namespace

std::string textoQrPix(const std::string& txid, const std::string& valorCentavos) {
    std::string valor = valorEmReais(valorCentavos);
    // The amount field needs a dot before the two cents digits, so the character three from the
    // end is made '.'.
    valor[valor.size() - 3] = '.';
    // The trailing "6304" is the CRC field's id and length. The CRC is computed over the text
    // including those four characters and then appended as the field's value.
    std::string texto =
        campo("00", "01") +
        campo("26", campo("00", "BR.GOV.BCB.PIX") + campo("01", "treinamento@simulador.invalid")) +
        campo("52", "0000") + campo("53", "986") + campo("54", valor) + campo("58", "BR") +
        campo("59", "LOJA DE TREINAMENTO") + campo("60", "SAO PAULO") +
        campo("62", campo("05", txid)) + "6304";
    return texto + crc16(texto);
}

}  // namespace tefsim
