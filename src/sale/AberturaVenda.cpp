/*
 * Decides what "Efetuar venda" does. With active products the sale opens. Otherwise the user may
 * start the back-office program named in the settings, launched detached; once it starts, the
 * caller is told to close the main window. A declined question or a failed launch ends in
 * NaoAbrir, after an error box for a failed launch.
 */
#include "sale/AberturaVenda.h"

#include "config/AcessoConfiguracoes.h"
#include "frame/ContextoAplicacao.h"
#include "frame/GravaLog.h"
#include "sale/CaixasVenda.h"
#include "sale/LocalizaProduto.h"

#include <QFileInfo>
#include <QProcess>

namespace emissor {

AberturaVenda VerificaAberturaVenda(BancoDados& banco) {
    if (LocalizaProduto(banco).existemProdutosAtivos()) return AberturaVenda::Abrir;
    if (!caixas::Pergunta(QStringLiteral(
            "Não existem produtos ativos cadastrados. Execute o software KOVA para cadastrar os "
            "produtos. Deseja fazer isso agora?")))
        return AberturaVenda::NaoAbrir;
    const QString programa = leTexto(ChaveConfig::Pref_Venda_ProgramaRetaguarda);
    const QFileInfo arquivo(programa);
    // isFile rejects a missing path, a folder and an empty setting alike.
    if (!arquivo.isFile()) {
        caixas::Erro(QStringLiteral("O programa de cadastro não foi encontrado: ") + programa);
        return AberturaVenda::NaoAbrir;
    }
    // The back-office program takes the user and password on its command line.
    const QStringList args{sessao().usuario.nome, sessao().senhaDigitada, QStringLiteral("CADPRO")};
    // It is started detached, with its own folder as working directory, so it runs on its own past
    // this process and resolves relative paths beside itself.
    if (!QProcess::startDetached(arquivo.absoluteFilePath(), args, arquivo.absolutePath())) {
        caixas::Erro(QStringLiteral("Não foi possível iniciar o programa de cadastro: ") +
                     programa);
        return AberturaVenda::NaoAbrir;
    }
    GravaLog(QStringLiteral("Programa de cadastro iniciado: ") + programa);
    return AberturaVenda::FecharPrincipal;
}

}  // namespace emissor
