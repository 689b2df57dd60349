#pragma once
// The demo store ready to sell at the counter and to issue the CF-e through a SAT simulator of
// its own: the real payment windows are installed; the boxes and the other dialogs are the
// test's scripts.
#include "backoffice/FormasRecebimento.h"
#include "config/AcessoConfiguracoes.h"
#include "fiscal/EmissaoTeste.h"
#include "payment/ui/InteracaoPagamentoQt.h"
#include "sale/LojaVendaTeste.h"
#include "sale/ui/TfrmVenda.h"

#include <QLineEdit>

namespace emissor::teste {

struct BalcaoSAT {
    std::unique_ptr<LojaComSAT> loja;
    std::shared_ptr<InteracaoPagamento> anterior;
    bool preparado = false;

    // `misto`: the counter works with the mixed-payment form instead of the payment combo.
    BalcaoSAT(Motor motor, bool misto) {
        loja = abreLoja(motor);
        if (!loja) return;
        sessao().usuario = UsuarioLogado{3, QStringLiteral("admin"), 3, true, 10, 0, true, true};
        using C = ChaveConfig;
        // New lines start at quantity 1; cash goes to the first cash box; receivables split
        // every 30 days, the first in 30, up to 12 instalments, bank billing at bank 1.
        preparado = gravaBooleano(C::Kova_PV_ChkQuantidade, true) &&
                    gravaBooleano(C::Pref_Venda_PagamentoMisto, misto) &&
                    gravaBooleano(C::Pref_Venda_AceitaCheque, true) &&
                    gravaBooleano(C::Pref_Venda_LancarNoCaixa, true) &&
                    gravaTexto(C::Pref_Venda_Cx2, QStringLiteral("1")) &&
                    gravaTexto(C::Pref_Venda_Cx3, QStringLiteral("1")) &&
                    gravaInteiro(C::Kova_ContasReceber_Prazo, 30) &&
                    gravaInteiro(C::Kova_ContasReceber_Parcela, 30) &&
                    gravaInteiro(C::Kova_ContasReceber_QuantMaxParcelas, 12) &&
                    gravaInteiro(C::Kova_ContasReceber_LkBanco, 1);
        // The store's settings are read from a snapshot taken at the first read: a new one.
        loja->kovaini->Encerrar();
        PegaLkReceb(*loja->banco);
        anterior = instalaInteracaoPagamento(std::make_shared<InteracaoPagamentoQt>());
    }
    ~BalcaoSAT() {
        if (loja) instalaInteracaoPagamento(anterior);
        formasRecebimento() = TFormasRecebimento{};
    }
    BancoDados& banco() { return *loja->banco; }

    QString codigo(int controle) {
        QSqlQuery q =
            banco().executa(QStringLiteral("select codigo from tabest1 where controle=:c"),
                            {{QStringLiteral(":c"), controle}});
        return q.next() ? q.value(0).toString() : QString();
    }
    QString texto(const QString& sql, const QVariantMap& p = {}) {
        QSqlQuery q = banco().executa(sql, p);
        return q.next() ? q.value(0).toString().trimmed() : QString();
    }
    DecimalExato estoque(int produto) {
        return DecimalExato::deTexto(texto(QStringLiteral("select quantidade from tabest1 where "
                                                          "controle=:c"),
                                           {{QStringLiteral(":c"), produto}}))
            .value_or(DecimalExato{});
    }
    qint64 ultimaVenda() {
        return texto(QStringLiteral("select max(controle) from tabest3a")).toLongLong();
    }
};

inline QLineEdit* editorVenda(TfrmVenda& janela) {
    return janela.findChild<QLineEdit*>(QStringLiteral("EditorCelula"));
}

// Types into the sale grid's open cell and presses Enter.
inline bool digitaNaVenda(TfrmVenda& janela, const QString& texto) {
    QLineEdit* e = editorVenda(janela);
    if (!e) return false;
    QTest::keyClicks(e, texto);
    QTest::keyClick(e, Qt::Key_Return);
    return true;
}

inline Dinheiro D(const char* t) { return *Dinheiro::deTexto(QString::fromLatin1(t)); }

// 1 x 27,90 and 3 x 4,79 on the screen: 42,27.
inline void registraItens(TfrmVenda& janela, BalcaoSAT& balcao) {
    QVERIFY(digitaNaVenda(janela, balcao.codigo(1)));
    QVERIFY(digitaNaVenda(janela, QStringLiteral("3*") + balcao.codigo(2)));
    QCOMPARE(janela.controlador().itens().quantidade(), 2);
    QCOMPARE(janela.controlador().itens().totalVenda().paraTexto(), D("42.27").paraTexto());
}

// The sale's rows as text, on the last order.
inline QStringList pagamentos(BalcaoSAT& b, qint64 venda) {
    return linhas(b.banco(),
                  QStringLiteral("select LkEst7, Valor, pgTroco from TabEst3r where LkEst3a=:v "
                                 "order by LkEst7"),
                  QStringLiteral("idd"), {{QStringLiteral("v"), venda}});
}

inline QString dinheiro(const char* t) { return D(t).paraTexto(); }

}  // namespace emissor::teste
