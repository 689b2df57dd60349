// The emissor program: start-up, then the main window or the external call.
#include "fiscal/ui/TFormInicial.h"
#include "frame/ContextoAplicacao.h"
#include "frame/Inicializa.h"
#include "frame/InteracaoAutomatica.h"
#include "frame/LogAcesso.h"
#include "frame/TKOVAINI.h"
#include "frame/ui/InteracaoQt.h"
#include "frame/ui/TfrmProgresso.h"

#include <QApplication>
#include <QLocale>
#include <cstdio>

namespace {

// Without a display the program runs unattended: every box is logged and answered by default.
void preparaSemTela() {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("EMISSOR_AUTOMATICO", "1");
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    preparaSemTela();
    QApplication app(argc, argv);
    QApplication::setApplicationName(emissor::kTituloAplicacao);
    // Dates are shown, logged and parsed as dd/MM/yyyy whatever the machine's settings say.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    const bool automatico = emissor::modoAutomatico();
    if (automatico)
        emissor::instalaInteracao(std::make_shared<emissor::InteracaoAutomatica>());
    else
        emissor::instalaInteracao(std::make_shared<emissor::InteracaoQt>());

    auto inicio = emissor::Inicializa(QApplication::arguments().mid(1), [automatico]() {
        std::unique_ptr<emissor::Progresso> p;
        if (!automatico) {
            auto janela = std::make_unique<emissor::TfrmProgresso>();
            janela->show();
            p = std::move(janela);
        }
        return p;
    });
    if (inicio->progresso) inicio->progresso->fecha();
    emissor::TContextoAplicacao& ctx = emissor::contexto();
    if (ctx.terminar) return 1;

    if (ctx.chamadaExterna) {
        emissor::GravaLog(QStringLiteral("Chamada externa do pedido %1: a emissão por chamada externa "
                                         "ainda não está disponível nesta versão").arg(ctx.pedidoAtual));
        std::fprintf(stderr, "A emissão por chamada externa ainda não está disponível nesta versão.\n");
        return 1;
    }
    if (automatico) {
        emissor::GravaLog(QStringLiteral("Inicialização concluída sem tela; nada a fazer no modo interativo"));
        std::printf("Inicialização concluída (%s). Registro de eventos: %s\n",
                    qPrintable(ctx.descricaoServidor), qPrintable(inicio->log->caminho()));
        return 0;
    }
    emissor::TFormInicial janela;
    auto painel0 = [&janela](const QString& t) { janela.mostraStatus(0, t); };
    emissor::TKOVAINI::defineStatus(painel0);
    emissor::defineStatusLogAcesso(painel0);
    janela.show();
    const int codigo = QApplication::exec();
    emissor::TKOVAINI::defineStatus({});
    emissor::defineStatusLogAcesso({});
    inicio->banco->desconecta();
    return codigo;
}
