#pragma once
// The sale window's offscreen tests on the demo store: the store with its settings files, new
// lines at quantity 1 and a manager without a salesperson of his own logged in; and the
// cashier's typing into the grid's open cell.
#include "config/Configuracoes.h"
#include "frame/ContextoAplicacao.h"
#include "platform/ArquivoIni.h"
#include "sale/LojaVendaTeste.h"
#include "sale/ui/TfrmVenda.h"
#include "support/KovainiTeste.h"
#include "support/LogTeste.h"

#include <QDir>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>

namespace emissor::teste {

struct BalcaoDemo {
    LogTeste log;
    std::unique_ptr<BancoDados> banco;
    std::unique_ptr<KovainiInstalado> kovaini;

    explicit BalcaoDemo(Motor motor) {
        reiniciaContexto();
        reiniciaConfiguracoes();
        banco = novaLoja(motor, log.pasta(), true, true);
        instalaBanco(banco.get());
        kovaini = std::make_unique<KovainiInstalado>(*banco);
        AmbienteAplicacao& a = ambiente();
        a.pastaDados = log.pasta() + QLatin1Char('/');
        QDir().mkpath(a.pastaDados + QStringLiteral("VIz.uvu"));
        a.iniVeldar = std::make_unique<ArquivoIni>(a.pastaDados + QStringLiteral("veldar.ini"));
        a.iniPreferencias = std::make_unique<ArquivoIni>(
            a.pastaDados + QStringLiteral("VIz.uvu/CFe.Preferencias.ini"));
        a.iniConfig = std::make_unique<ArquivoIni>(
            a.pastaDados + QStringLiteral("VIz.uvu/CFe.Config.ini"), true);
        kovaini->k().WriteBool(QStringLiteral("PV"), QStringLiteral("ChkQuantidade"), true);
        sessao().usuario = UsuarioLogado{3, QStringLiteral("admin"), 3, true, 10, 0, true, true};
    }
    ~BalcaoDemo() {
        kovaini.reset();
        instalaBanco(nullptr);
        reiniciaContexto();
        reiniciaConfiguracoes();
    }
    // The first column of the first row, trimmed; empty when there is none.
    QString texto(const QString& sql, const QVariantMap& params = {}) {
        QSqlQuery q = banco->executa(sql, params);
        return q.next() ? q.value(0).toString().trimmed() : QString();
    }
    QString codigo(int controle) {
        return texto(QStringLiteral("select codigo from tabest1 where controle=:c"),
                     {{QStringLiteral(":c"), controle}});
    }
};

template <class W>
W* filho(QWidget& janela, const char* nome) {
    return janela.findChild<W*>(QString::fromLatin1(nome));
}

inline QLineEdit* editor(TfrmVenda& janela) { return filho<QLineEdit>(janela, "EditorCelula"); }

// Types into the open cell and presses Enter.
inline bool digita(TfrmVenda& janela, const QString& texto) {
    QLineEdit* e = editor(janela);
    if (!e) return false;
    QTest::keyClicks(e, texto);
    QTest::keyClick(e, Qt::Key_Return);
    return true;
}

}  // namespace emissor::teste
