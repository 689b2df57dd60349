// The emissor program: start-up, then the main window or the external call.
#include "backoffice/ui/InteracaoBackofficeQt.h"
#include "fiscal/CancelaCFe.h"
#include "fiscal/ChamadaExterna.h"
#include "fiscal/ControladorInicial.h"
#include "fiscal/FontesExtrato.h"
#include "fiscal/ui/InteracaoFiscalQt.h"
#include "fiscal/ui/TFormInicial.h"
#include "fiscal/ui/TfrmChamadaExterna.h"
#include "frame/ContextoAplicacao.h"
#include "frame/GravaLog.h"
#include "frame/Inicializa.h"
#include "frame/InteracaoAutomatica.h"
#include "frame/ui/InteracaoQt.h"
#include "frame/ui/TfrmProgresso.h"
#include "frame/ui/TraducaoQt.h"
#include "payment/ui/InteracaoPagamentoQt.h"
#include "sale/CancelamentoCartaoVenda.h"
#include "sale/PesquisaProdutos.h"
#include "sale/ui/AbreVenda.h"
#include "sale/ui/InteracaoVendaQt.h"
#include "tef/ui/InteracaoTEFQt.h"

#include <QApplication>
#include <QLocale>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Without a display the program runs unattended: every box is logged and answered by default.
// No window is ever shown then, so the extract's own fonts are the only ones: the system's font
// configuration, parsed at every start, is left unread.
void preparaSemTela() {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("EMISSOR_AUTOMATICO", "1");
        emissor::UsaSoFontesProprias();
    }
}

// The back-office software's call: only the status window (none without a display). The exit
// code tells the caller whether the order's CF-e was issued (CodigoChamadaExterna).
int chamadaExterna(emissor::BancoDados& banco, bool automatico) {
    const int pedido = emissor::execucao().pedidoAtual;
    int codigo = emissor::kChamadaNaoEmitida;
    if (automatico) {
        // Each step on the terminal that started the call.
        struct Terminal final : emissor::Andamento {
            void status(const QString& t) override { std::printf("%s\n", qPrintable(t)); }
        } terminal;
        codigo = emissor::ExecutaChamadaExterna(banco, terminal);
    } else {
        emissor::TfrmChamadaExterna janela(banco);
        janela.exec();
        codigo = janela.codigoSaida();
    }
    // The caller learns which order was issued and where its files are (also when it gave no
    // order and the newest one awaiting emission was taken).
    try {
        for (const QString& linha :
             emissor::RelatorioChamadaExterna(banco, pedido, emissor::execucao().pedidoAtual,
                                              codigo == emissor::kChamadaEmitida))
            std::printf("%s\n", qPrintable(linha));
    } catch (const emissor::ErroBanco& e) {
        emissor::GravaLog(QStringLiteral("Erro ao localizar o XML do pedido: ") + e.texto());
    }
    banco.desconecta();
    return codigo;
}

}  // namespace

int main(int argc, char* argv[]) {
    // The bare start and exit of the program: what any call pays before doing anything.
    if (argc == 2 && std::strcmp(argv[1], "--versao") == 0) {
        std::printf("emissor %s\n", EMISSOR_VERSAO);
        return 0;
    }
    preparaSemTela();
    const bool automatico = emissor::modoAutomatico();
    // An unattended run opens no window: the widgets' set-up is left out.
    const std::unique_ptr<QGuiApplication> app = automatico
                                                     ? std::make_unique<QGuiApplication>(argc, argv)
                                                     : std::make_unique<QApplication>(argc, argv);
    QGuiApplication::setApplicationName(emissor::kTituloAplicacao);
    // Dates are shown, logged and parsed as dd/MM/yyyy whatever the machine's settings say.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    emissor::InstalaTraducaoQt(*app);

    if (automatico) {
        emissor::instalaInteracao(std::make_shared<emissor::InteracaoAutomatica>());
    } else {
        emissor::instalaInteracao(std::make_shared<emissor::InteracaoQt>());
        // Unattended runs keep the default fiscal interaction: no printer choice, the extract
        // goes to PDF.
        emissor::instalaInteracaoFiscal(std::make_shared<emissor::InteracaoFiscalQt>());
        emissor::instalaInteracaoBackoffice(std::make_shared<emissor::InteracaoBackofficeQt>());
        emissor::instalaInteracaoVenda(std::make_shared<emissor::InteracaoVendaQt>());
        emissor::instalaInteracaoTEF(std::make_shared<emissor::InteracaoTEFQt>());
        emissor::instalaInteracaoPagamento(std::make_shared<emissor::InteracaoPagamentoQt>());
    }

    auto inicio = emissor::Inicializa(QCoreApplication::arguments().mid(1), [automatico]() {
        std::unique_ptr<emissor::Progresso> p;
        if (!automatico) {
            auto janela = std::make_unique<emissor::TfrmProgresso>();
            janela->show();
            p = std::move(janela);
        }
        return p;
    });
    if (inicio->progresso) inicio->progresso->fecha();
    if (emissor::execucao().terminar) {
        // The caller of an unattended run sees no box: it reads why on stderr.
        if (!inicio->motivoFim.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(inicio->motivoFim));
        return 1;
    }

    if (emissor::execucao().chamadaExterna) return chamadaExterna(*inicio->banco, automatico);
    if (automatico) {
        emissor::GravaLog(
            QStringLiteral("Inicialização concluída sem tela; nada a fazer no modo interativo"));
        std::printf("Inicialização concluída (%s). Registro de eventos: %s\n",
                    qPrintable(emissor::ambiente().descricaoServidor),
                    qPrintable(inicio->log->caminho()));
        return 0;
    }
    int codigo = 0;
    {
        emissor::BancoDados& banco = *inicio->banco;
        emissor::ControladorInicial::defineVerificacaoBanco(emissor::GaranteIndicesPesquisa);
        emissor::TFormInicial::defineAbreVenda(
            [&banco](QWidget* pai) { return emissor::AbreTelaVenda(banco, pai); });
        // A cancelled CF-e whose sale was paid through the payment library offers its void.
        emissor::defineAposCancelarCFe([](emissor::BancoDados& b, qint64 pedido) {
            emissor::OfereceCancelamentoCartaoDoPedido(
                b, emissor::LeConfigFinalizacao(b, emissor::LeConfigVenda()),
                emissor::DireitosDoUsuario(), pedido);
        });
        emissor::TFormInicial janela;
        janela.show();
        codigo = QApplication::exec();
    }
    inicio->banco->desconecta();
    return codigo;
}
