#pragma once
// A small seeded generator (splitmix64): the same seed gives the same store on every platform,
// which the standard distributions do not promise.
#include <QString>
#include <QtGlobal>

namespace emissor::demo {

class Sorteio {
public:
    explicit Sorteio(quint64 semente) : m_estado(semente) {}

    quint64 proximo() {
        quint64 z = (m_estado += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Whole number from a to b, both included.
    qint64 entre(qint64 a, qint64 b) {
        return a + static_cast<qint64>(proximo() % quint64(b - a + 1));
    }
    // True in about `porCento` of the calls.
    bool chance(int porCento) { return entre(1, 100) <= porCento; }
    QString digitos(int n) {
        QString s;
        for (int i = 0; i < n; ++i) s += QChar('0' + int(entre(0, 9)));
        return s;
    }

private:
    quint64 m_estado;
};

}  // namespace emissor::demo
