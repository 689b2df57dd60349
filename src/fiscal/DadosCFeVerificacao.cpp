// The checks of the products of an order before its CF-e is built.
#include "fiscal/DadosCFe.h"

#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"
#include "frame/Interacao.h"
#include "frame/Utilitarios.h"

namespace emissor {
namespace {

const QString kReveja =
    QStringLiteral("Reveja os dados do cadastro de produtos do software KOVA e tente novamente.");

QString entreAspas(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

// The wording depends on whether codipi holds any text. A non-blank code that failed the 8-digit
// test, such as "1234", is called invalid. A blank one is reported as not filled in.
QString mensagemNCM(const ItemPedido& item) {
    const QString nome = entreAspas(item.produto.trimmed());
    if (!item.codipi.trimmed().isEmpty())
        return QStringLiteral("O campo NCM no cadastro do produto ") + nome +
               QStringLiteral(" está inválido.");
    return QStringLiteral("É necessário preencher o campo NCM do cadastro do produto ") + nome +
           QLatin1Char('.');
}

// Writes the new NCM to the product row whose controle is item.lkproduto and asks the operator to
// emit again. A database error is shown, not thrown, so the emission still ends through confereNCM
// returning false.
void gravaNCM(BancoDados& banco, const ItemPedido& item, const QString& ncm) {
    try {
        banco.executa(
            QStringLiteral("update tabest1 set codipi=:pNCM where controle=:pControle"),
            {{QStringLiteral("pNCM"), ncm}, {QStringLiteral("pControle"), item.lkproduto}});
        ExibeMensagem(
            QStringLiteral("O cadastro do produto foi atualizado. Tente emitir novamente o CF-e."));
    } catch (const ErroBanco& e) {
        ExibeMensagem(
            QStringLiteral("Erro ao acessar o banco de dados, tabela TabEst1: ") + e.texto(),
            QStringLiteral("ERRO"));
    }
}

// Asks for the NCM until 8 digits come. Cancelling (or confirming an empty box) stops the
// emission: asking forever would leave the operator no way out, and an unattended run would
// never end.
void corrigeNCM(BancoDados& banco, const ItemPedido& item, const QString& mensagem) {
    // The box opens with the digits of the current code, so the operator edits it rather than
    // retyping it.
    const PedidoTexto pedido{QStringLiteral("Cadastro do produto"),
                             mensagem + QStringLiteral(" Informe o NCM correto:"),
                             SomenteNumeros(item.codipi)};
    for (;;) {
        const std::optional<QString> resposta = interacao().pedeTexto(pedido);
        if (!resposta || resposta->trimmed().isEmpty()) {
            GravaLog(QStringLiteral("Correção do NCM cancelada: ") + item.produto.trimmed());
            return;
        }
        // Punctuation typed by the operator is dropped before the length test. For example,
        // "2202.10.00" becomes "22021000", which has 8 digits and is written.
        const QString ncm = SomenteNumeros(*resposta);
        if (ncm.size() == 8) {
            gravaNCM(banco, item, ncm);
            return;
        }
        // Any other length warns and asks again with the same prompt.
        ExibeMensagem(QStringLiteral("NCM inválido."), QStringLiteral("ERRO"));
    }
}

// The item passes only when codipi has exactly 8 digits. Otherwise the emission stops even after a
// correction: users of level 2 or above may fix the registration, and lower levels only see the
// message.
bool confereNCM(BancoDados& banco, const ItemPedido& item, int nivelUsuario) {
    if (SomenteNumeros(item.codipi).size() == 8) return true;
    const QString mensagem = mensagemNCM(item);
    if (nivelUsuario >= 2)
        corrigeNCM(banco, item, mensagem);
    else
        ExibeMensagem(mensagem + QStringLiteral("\r\r") + kReveja, QStringLiteral("ERRO"));
    return false;
}

bool confereAliquotaICMS(const ItemPedido& item, RegimeTributario regime) {
    static const QStringList semAliquota{QStringLiteral("102"), QStringLiteral("103"),
                                         QStringLiteral("300"), QStringLiteral("400"),
                                         QStringLiteral("500")};
    // A refusal needs all three: Simples Nacional, a zero ICMS rate and a CST outside the list.
    // For example, a zero rate with CST "101" is refused, while CST "102" passes.
    if (regime != RegimeTributario::SimplesNacional || !item.icms.zero() ||
        semAliquota.contains(item.cst.trimmed()))
        return true;
    ExibeMensagem(QStringLiteral("Não foi informada a alíquota de ICMS do produto ") +
                      entreAspas(item.produto.trimmed()) + QStringLiteral(". ") + kReveja,
                  QStringLiteral("ERRO"));
    return false;
}

// A refusal is shown (and so logged): false.
bool aceito(const QString& recusa) {
    // An empty refusal text means the check has no objection.
    if (recusa.isEmpty()) return true;
    ExibeMensagem(recusa, QStringLiteral("ERRO"));
    return false;
}

}  // namespace

// The ICMS code before the rate: a code the layout lacks is fixed first, whatever its rate.
bool VerificaProdutos(BancoDados& banco, const EstadoEmissao& estado, int nivelUsuario,
                      RegimeTributario regime) {
    // The item count is checked before any item, so an order refused for its size raises no
    // per-item prompts.
    if (!aceito(RecusaQuantidadeItens(estado.itens.size()))) return false;
    for (qsizetype i = 0; i < estado.itens.size(); ++i) {
        const ItemPedido& item = estado.itens.at(i);
        // Item numbers in the messages start at 1.
        const int nItem = static_cast<int>(i) + 1;
        // The checks short-circuit: the first failure ends the verification, and later checks and
        // items are not examined.
        if (!aceito(RecusaDoItem(item, nItem)) || !confereNCM(banco, item, nivelUsuario) ||
            !aceito(RecusaICMSDoItem(item, nItem, regime)) || !confereAliquotaICMS(item, regime))
            return false;
    }
    return true;
}

}  // namespace emissor
