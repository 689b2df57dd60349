#pragma once
// Money in Qt Test tables and comparisons: a failing QCOMPARE shows "12.3400".
#include "frame/Dinheiro.h"

#include <QMetaType>
#include <QTest>

namespace emissor {

inline char* toString(const Dinheiro& valor) { return QTest::toString(valor.paraTexto()); }

}  // namespace emissor

Q_DECLARE_METATYPE(emissor::Dinheiro)
