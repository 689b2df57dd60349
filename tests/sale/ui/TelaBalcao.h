#pragma once
// The sale screen open on the demo store, as the finish's window tests start: the boxes and
// the sale's other dialogs scripted, the real payment windows, the first line's editor open.
#include "sale/ui/BalcaoSAT.h"
#include "support/sale/InteracaoVendaRoteiro.h"

#include <QComboBox>

namespace emissor::teste {

struct TelaBalcao {
    RoteiroInstalado roteiro;
    RoteiroVendaInstalado dialogos;
    BalcaoSAT balcao;
    std::unique_ptr<TfrmVenda> janela;  // last: closed before the store goes

    // `misto`: the mixed-payment form instead of the payment combo.
    TelaBalcao(Motor motor, bool misto) : balcao(motor, misto) {}

    // Shows the window; false when it did not open (the test failed: the caller returns).
    bool abre() {
        mostra();
        return !QTest::currentTestFailed();
    }
    // The demo's lines typed into the grid (registraItens); false when the test failed.
    bool registraItens() {
        emissor::teste::registraItens(*janela, balcao);
        return !QTest::currentTestFailed();
    }

    QComboBox* combo() const {
        return janela->findChild<QComboBox*>(QStringLiteral("ComboPagamento"));
    }

    // Closes the window: every scripted answer was used, nothing unexpected was asked.
    void fecha() {
        janela->close();
        QVERIFY(roteiro->verificaSemPendencias());
        QVERIFY(dialogos->verificaSemPendencias());
    }

private:
    void mostra() {
        QVERIFY(balcao.loja);
        QVERIFY(balcao.preparado);
        janela = std::make_unique<TfrmVenda>(balcao.banco());
        janela->show();
        QVERIFY(QTest::qWaitForWindowExposed(janela.get()));
        QTRY_VERIFY(editorVenda(*janela));
    }
};

}  // namespace emissor::teste
