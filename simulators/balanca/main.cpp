// balanca-sim [--modelo toledo|filizola] <arquivo-de-peso>
//
// A scale on a pseudo-terminal. It prints the device path (one line) and answers each ENQ
// (0x05) as the scale model does: STX + weight in grams (5 digits Toledo, 6 Filizola) + ETX.
// Each request re-reads the weight file: a line like "1.234" (kg), or "instavel" (STX IIIII
// ETX), "sobrepeso" (SSSSS), "negativo" (NNNNN) or "mudo" (no answer at all). A missing file
// is a silent scale. Ends on SIGTERM/SIGINT.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

volatile std::sig_atomic_t g_fim = 0;

void termina(int) { g_fim = 1; }

std::string leEstado(const std::string& arquivo) {
    std::ifstream f(arquivo);
    std::string linha;
    if (!f || !std::getline(f, linha)) return "mudo";
    while (!linha.empty() && (linha.back() == '\r' || linha.back() == ' ')) linha.pop_back();
    return linha;
}

// The frame for the state, or empty for no answer.
std::string resposta(const std::string& estado, int digitos) {
    std::string corpo;
    if (estado == "instavel")
        corpo = "IIIII";
    else if (estado == "sobrepeso")
        corpo = "SSSSS";
    else if (estado == "negativo")
        corpo = "NNNNN";
    else if (estado == "mudo")
        return {};
    else {
        char* fim = nullptr;
        const double kg = std::strtod(estado.c_str(), &fim);
        if (fim == estado.c_str() || kg < 0) return {};
        char texto[16];
        std::snprintf(texto, sizeof texto, "%0*ld", digitos, std::lround(kg * 1000.0));
        corpo = texto;
    }
    return std::string(1, '\x02') + corpo + '\x03';
}

int abrePty() {
    const int mestre = posix_openpt(O_RDWR | O_NOCTTY);
    if (mestre < 0 || grantpt(mestre) != 0 || unlockpt(mestre) != 0) return -1;
    termios t{};
    if (tcgetattr(mestre, &t) == 0) {
        cfmakeraw(&t);
        tcsetattr(mestre, TCSANOW, &t);
    }
    return mestre;
}

int uso() {
    std::fprintf(stderr, "uso: balanca-sim [--modelo toledo|filizola] <arquivo-de-peso>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int digitos = 5;
    std::string arquivo;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--modelo" && i + 1 < argc) {
            const std::string m = argv[++i];
            if (m == "filizola")
                digitos = 6;
            else if (m != "toledo")
                return uso();
        } else if (arquivo.empty()) {
            arquivo = a;
        } else {
            return uso();
        }
    }
    if (arquivo.empty()) return uso();
    std::signal(SIGTERM, termina);
    std::signal(SIGINT, termina);
    const int mestre = abrePty();
    if (mestre < 0) {
        std::perror("balanca-sim: pseudo-terminal");
        return 1;
    }
    std::printf("%s\n", ptsname(mestre));
    std::fflush(stdout);
    // Keeps the slave side open, so the master does not see a hang-up between clients.
    const int escravo = open(ptsname(mestre), O_RDWR | O_NOCTTY);
    while (!g_fim) {
        pollfd p{mestre, POLLIN, 0};
        if (poll(&p, 1, 200) <= 0 || !(p.revents & POLLIN)) continue;
        char buf[64];
        const ssize_t n = read(mestre, buf, sizeof buf);
        if (n <= 0) continue;
        for (ssize_t i = 0; i < n; ++i) {
            if (buf[i] != '\x05') continue;
            const std::string r = resposta(leEstado(arquivo), digitos);
            if (!r.empty() && write(mestre, r.data(), r.size()) < 0) break;
        }
    }
    if (escravo >= 0) close(escravo);
    close(mestre);
    return 0;
}
