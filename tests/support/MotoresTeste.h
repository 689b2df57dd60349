#pragma once
// Database tests run once per engine: a "motor" column in the test's data table.
#include "frame/Dialeto.h"
#include "support/BancoTeste.h"

#include <QTest>

Q_DECLARE_METATYPE(emissor::Motor)

namespace emissor::teste {

inline void adicionaMotores() {
    QTest::addColumn<emissor::Motor>("motor");
    for (emissor::Motor m : motoresDeTeste())
        QTest::newRow(m == emissor::Motor::Sqlite ? "sqlite" : "postgresql") << m;
}

}  // namespace emissor::teste
