// The product photo window: the stored picture centred, maximised, on top of the others.
#include "frame/ExibeMensagem.h"
#include "frame/Operacao.h"
#include "sale/ui/TfrmPesquisaProduto.h"

#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace emissor {

// Reads the photo under ExecutaOperacao; when that reports failure the function returns without a
// message of its own.
void MostraFotoProduto(QWidget* pai, BancoDados& banco, qint64 controle) {
    std::pair<QByteArray, QString> foto;
    if (!ExecutaOperacao(QStringLiteral("Foto do produto"),
                         [&] { foto = PesquisaProdutos(banco).Foto(controle); }))
        return;
    QPixmap imagem;
    // Empty data and bytes that QPixmap cannot decode both end in the same "no photo" message.
    if (foto.first.isEmpty() || !imagem.loadFromData(foto.first)) {
        ExibeMensagem(QStringLiteral("Este produto não tem foto."), QString(),
                      EstiloWin::MB_ICONINFORMATION);
        return;
    }
    // The dialog lives on the stack and exec blocks until it closes; the label and layout are its
    // children, so they go with it when the function returns.
    QDialog janela(pai, Qt::Window | Qt::WindowStaysOnTopHint);
    janela.setObjectName(QStringLiteral("FotoProduto"));
    janela.setWindowTitle(QStringLiteral("Foto do produto: ") + foto.second);
    auto* rotulo = new QLabel(&janela);
    rotulo->setAlignment(Qt::AlignCenter);
    rotulo->setPixmap(imagem);
    (new QVBoxLayout(&janela))->addWidget(rotulo);
    janela.setWindowState(Qt::WindowMaximized);
    janela.exec();
}

}  // namespace emissor
