/*
 * Backs the settings screen. carrega fills a ValoresConfiguracoes from the in-memory settings, the
 * environment, the final-message file and the database. salvar trims and checks the values, and a
 * refusal shows a message and returns a CampoConfiguracoes naming the tab and control to focus.
 * SalvarConfiguracoes puts the new emitter in memory and validates it, then calls grava. grava
 * writes, in order, the database rows in one transaction, the config keys, the memory copy, the
 * SAT library lookup, the layout version, the preferences and the message file. Every store write
 * goes through exige, which throws on refusal; SalvarConfiguracoes catches it, restores the
 * previous emitter and reports that nothing was saved.
 */
#include "fiscal/EdicaoConfiguracoes.h"

#include "config/AcessoConfiguracoes.h"
#include "config/Configuracoes.h"
#include "config/CursorEspera.h"
#include "fiscal/ConfiguraSAT.h"
#include "fiscal/LocalizaDLLSAT.h"
#include "fiscal/RegistroConfiguracoes.h"
#include "fiscal/ValidaEmitente.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"
#include "frame/Utilitarios.h"

#include <QFile>
#include <QFileInfo>

namespace emissor {
namespace {

using C = ChaveConfig;
using A = AbaConfiguracoes;

// The path of the text file holding the receipt's final message, inside the data folder.
QString arquivoMensagemFinal() {
    return ambiente().pastaDados + QStringLiteral("VIz.uvu/ExtratoMensagemFinal.txt");
}

QString leMensagemFinal() {
    QFile f(arquivoMensagemFinal());
    // A missing or unreadable file shows as an empty message.
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll());
}

QString textoVersao(double versao) {
    // The version is rendered with two decimals. For example, 0.07 becomes "0.07", while a value
    // outside VersoesLeiaute, such as 0, becomes empty and leaves the choice blank.
    const QString t = QString::number(versao, 'f', 2);
    return VersoesLeiaute().contains(t) ? t : QString();
}

void apara(ValoresConfiguracoes& v) {
    // mensagemFinal is not in the list, so its blanks are kept. codVinc is trimmed here and loses
    // its inner line breaks later in salvar.
    for (QString* t :
         {&v.cnpj, &v.inscEst, &v.razaoSocial, &v.nomeFantasia, &v.email, &v.telefone, &v.cep,
          &v.cidade, &v.logradouro, &v.numero, &v.complemento, &v.bairro, &v.dll, &v.codAtivacao,
          &v.codVinc, &v.cstPIS, &v.cstCOFINS, &v.servidorDH1, &v.servidorDH2})
        *t = t->trimmed();
}

// Shows the text (with an empty title unless one is given) and returns the tab and control that
// should get focus.
std::optional<CampoConfiguracoes> recusa(const QString& texto, A aba, const char* controle,
                                         const QString& titulo = QString()) {
    ExibeMensagem(texto, titulo);
    return CampoConfiguracoes{aba, QString::fromLatin1(controle)};
}

// A store that refused a write must not be reported as saved.
void exige(bool gravou, C chave) {
    if (gravou) return;
    // The error names the section and key from the key's definition, and the exception surfaces in
    // SalvarConfiguracoes.
    const DefinicaoConfig& d = definicao(chave);
    throw std::runtime_error(QStringLiteral("não foi possível gravar %1/%2")
                                 .arg(QString::fromUtf8(d.secao), QString::fromUtf8(d.chave))
                                 .toStdString());
}

void copiaEmitente(const ValoresConfiguracoes& v, TEmitente& e) {
    e.cnpj = v.cnpj;
    e.inscEst = SomenteNumeros(v.inscEst);
    // Names are cut to 60 characters, and the state is always "SP" whatever the screen held.
    e.razaoSocial = v.razaoSocial.left(60);
    e.nomeFantasia = v.nomeFantasia.left(60);
    e.email = v.email.toLower();
    e.telefone = v.telefone;
    e.logradouro = v.logradouro;
    e.numero = v.numero;
    e.complemento = v.complemento;
    e.bairro = v.bairro;
    e.cidade = v.cidade;
    e.estado = QStringLiteral("SP");
    // A CEP with no digits leaves the emitter's previous CEP in place.
    if (!SomenteNumeros(v.cep).isEmpty()) e.cep = SomenteNumeros(v.cep).toLongLong();
}

// The whole id, with at least the three digits the readers have always been given.
QString idConta(const QString& id) {
    bool ok = false;
    const qint64 n = id.toLongLong(&ok);
    // For example, "7" gives "007" and "1234" stays "1234", while "abc" or "-5" gives "000".
    return QStringLiteral("%1").arg(ok && n > 0 ? n : 0, 3, 10, QLatin1Char('0'));
}

// Writes the emitter as normalised in memory (digits-only registration, cut names, lower-case
// e-mail) rather than the raw screen text, plus the PIS and COFINS CSTs. A refused key throws out
// of gravaBanco before the transaction is confirmed.
void gravaKovaini(const TEmitente& e, const ValoresConfiguracoes& v) {
    const std::pair<C, QString> valores[] = {
        {C::Kova_Geral_Cnpj, e.cnpj},
        {C::Kova_Geral_InscEst, e.inscEst},
        {C::Kova_Geral_RazaoSocial, e.razaoSocial},
        {C::Kova_Geral_NomeFantasia, e.nomeFantasia},
        {C::Kova_Geral_Telefone, e.telefone},
        {C::Kova_Geral_CEP, e.cepTexto()},
        {C::Kova_Geral_Logradouro, e.logradouro},
        {C::Kova_Geral_Numero, e.numero},
        {C::Kova_Geral_Complemento, e.complemento},
        {C::Kova_Geral_Bairro, e.bairro},
        {C::Kova_Geral_Cidade, e.cidade},
        {C::Kova_Geral_Estado, e.estado},
        {C::Kova_Geral_Email, e.email},
        {C::Kova_VIzuvu_CSTPIS, v.cstPIS},
        {C::Kova_VIzuvu_CSTCOFINS, v.cstCOFINS},
    };
    for (const auto& [chave, valor] : valores) exige(gravaTexto(chave, valor), chave);
}

void gravaConfig(const ValoresConfiguracoes& v) {
    exige(gravaTexto(C::Cfg_Emissao_CFOP, v.cfop), C::Cfg_Emissao_CFOP);
    exige(gravaBooleano(C::Cfg_Emissao_PedirCPF, v.pedirCPF), C::Cfg_Emissao_PedirCPF);
    exige(gravaTexto(C::Cfg_Geral_ServidorDH1, v.servidorDH1), C::Cfg_Geral_ServidorDH1);
    exige(gravaTexto(C::Cfg_Geral_ServidorDH2, v.servidorDH2), C::Cfg_Geral_ServidorDH2);
    exige(gravaTexto(C::Cfg_SAT_CodAtivacao, v.codAtivacao), C::Cfg_SAT_CodAtivacao);
    exige(gravaTexto(C::Cfg_SAT_CodVinc, v.codVinc), C::Cfg_SAT_CodVinc);
    exige(gravaInteiro(C::Cfg_SAT_Fabricante, v.fabricante), C::Cfg_SAT_Fabricante);
    exige(gravaTexto(C::Cfg_SAT_DLL, v.dll), C::Cfg_SAT_DLL);
}

void gravaPreferencias(const ValoresConfiguracoes& v) {
    const std::pair<C, int> inteiros[] = {
        {C::Pref_Extrato_Metodo, v.metodo},
        {C::Pref_Extrato_ModeloImpressao, v.modeloImpressao},
        {C::Pref_Extrato_Largura, v.largura},
        {C::Pref_Extrato_MargemEsquerda, v.margemEsquerda},
        {C::Pref_Extrato_MargemDireita, v.margemDireita},
    };
    // Each integer preference is checked as it is written, so the first refused key stops the
    // rest.
    for (const auto& [chave, valor] : inteiros) exige(gravaInteiro(chave, valor), chave);
    const std::pair<C, bool> booleanos[] = {
        {C::Pref_Extrato_SelecionaImpressora, v.selecionaImpressora},
        {C::Pref_Venda_LancarNoCaixa, v.lancarNoCaixa},
        {C::Pref_Venda_AceitaCheque, v.aceitaCheque},
        {C::Pref_Venda_PagamentoMisto, v.pagamentoMisto},
        {C::Pref_Venda_SomenteCartaoDinheiro, v.somenteCartaoDinheiro},
        {C::Pref_Venda_AtribuiVendedor, v.atribuiVendedor},
        {C::Pref_Venda_PedirNumOrca, v.pedirNumOrca},
    };
    for (const auto& [chave, valor] : booleanos) exige(gravaBooleano(chave, valor), chave);
    // The cash account ids get the same idConta normalisation that copiaParaMemoria keeps in
    // memory.
    exige(gravaTexto(C::Pref_Venda_Cx2, idConta(v.cx2)), C::Pref_Venda_Cx2);
    exige(gravaTexto(C::Pref_Venda_Cx3, idConta(v.cx3)), C::Pref_Venda_Cx3);
}

void gravaMensagemFinal(const QString& mensagem) {
    // A blank message writes nothing, so the existing file stays as it was.
    if (mensagem.trimmed().isEmpty()) return;
    QFile f(arquivoMensagemFinal());
    // A short write counts as a failure, as does a file that cannot be opened.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(mensagem.toUtf8()) != mensagem.toUtf8().size())
        throw std::runtime_error(
            (QStringLiteral("não foi possível gravar ") + arquivoMensagemFinal()).toStdString());
}

// The regime goes only into the environment here; the database copy is written by gravaBanco.
void copiaParaMemoria(const ValoresConfiguracoes& v, TConfiguracoes& c, AmbienteAplicacao& amb) {
    c.cstPIS = v.cstPIS;
    c.cstCOFINS = v.cstCOFINS;
    c.cfop = v.cfop;
    c.pedirCPF = v.pedirCPF;
    c.sat.codAtivacao = v.codAtivacao;
    c.sat.codVinc = v.codVinc;
    c.sat.fabricante = v.fabricante;
    c.sat.dll = v.dll;
    amb.servidorDH1 = v.servidorDH1;
    amb.servidorDH2 = v.servidorDH2;
    amb.regime = v.regime;
    TConfiguracoesExtrato& x = c.extrato;
    x.metodo = v.metodo;
    x.modeloImpressao = v.modeloImpressao;
    x.selecionaImpressora = v.selecionaImpressora;
    x.largura = v.largura;
    x.margemEsquerda = v.margemEsquerda;
    x.margemDireita = v.margemDireita;
    TConfiguracoesVenda& d = c.venda;
    d.lancarNoCaixa = v.lancarNoCaixa;
    d.cx2 = idConta(v.cx2);
    d.cx3 = idConta(v.cx3);
    d.aceitaCheque = v.aceitaCheque;
    d.pagamentoMisto = v.pagamentoMisto;
    d.somenteCartaoDinheiro = v.somenteCartaoDinheiro;
    d.atribuiVendedor = v.atribuiVendedor;
    d.pedirNumOrca = v.pedirNumOrca;
}

// When no version was chosen, none is kept in memory and the manufacturer code is 10, the version
// defaults to "0.07". The key is written only for a positive version. For example, an empty choice
// with 0.08 in memory keeps and rewrites 0.08.
void gravaVersao(ValoresConfiguracoes& v) {
    TConfiguracoesSAT& sat = configuracoes().sat;
    if (v.versaoDadosEnt.isEmpty() && sat.versaoDadosEnt == 0 && v.fabricante == 10)
        v.versaoDadosEnt = QStringLiteral("0.07");
    if (!v.versaoDadosEnt.isEmpty()) sat.versaoDadosEnt = v.versaoDadosEnt.toDouble();
    if (sat.versaoDadosEnt > 0)
        exige(gravaReal(C::Cfg_SAT_VersaoDadosEnt, sat.versaoDadosEnt), C::Cfg_SAT_VersaoDadosEnt);
}

}  // namespace

QStringList CNPJsSoftwareHouse() { return {kCNPJSoftwareHouse}; }

QString PortalSoftwareHouse() { return QStringLiteral("https://portal.veldar.com.br"); }

QString TextoLabelCodVinc() {
    return QStringLiteral(
               "Código de vinculação da software house (344 caracteres) - Fornecido pela "
               "VELDAR no site ") +
           PortalSoftwareHouse();
}

QStringList VersoesLeiaute() {
    return {QStringLiteral("0.06"), QStringLiteral("0.07"), QStringLiteral("0.08"),
            QStringLiteral("0.09")};
}

QStringList CFOPsPadrao() {
    return {QStringLiteral("5.101"), QStringLiteral("5.102"), QStringLiteral("5.115"),
            QStringLiteral("5.401"), QStringLiteral("5.403"), QStringLiteral("5.405"),
            QStringLiteral("5.656")};
}

QStringList CSTsPISCOFINS() {
    // The groups of the CF-e: Aliq 01 02 05, Qtde 03, NT 04 06 07 08 09, SN 49, Outr 99.
    return {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"),
            QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("07"), QStringLiteral("08"),
            QStringLiteral("09"), QStringLiteral("49"), QStringLiteral("99")};
}

QString CSTCanonico(const QString& cst) {
    const QString t = cst.trimmed();
    // Only one or two digits are accepted, padded to two. For example, "1" becomes "01" and " 49 "
    // becomes "49", while "10" (not in the list) or "049" (too long) give empty.
    if (t.isEmpty() || t.size() > 2 || SomenteNumeros(t) != t) return QString();
    const QString dois = t.rightJustified(2, QLatin1Char('0'));
    return CSTsPISCOFINS().contains(dois) ? dois : QString();
}

QString MascaraCodigoAtivacao(const QString& codigo) {
    // As many asterisks as characters, so the operator can see the length without the code.
    return QString(codigo.size(), QLatin1Char('*'));
}

bool ArquivoDLLAceito(const QString& caminho) {
    // Only the lower-cased file name is compared, so any folder or letter case matches.
    const QString nome = QFileInfo(caminho).fileName().toLower();
    // Other libraries this program or the back office installs, the card-payment one included.
    static const QStringList alheias{
        QStringLiteral("kova.dll"),       QStringLiteral("7z.dll"),
        QStringLiteral("pgweblib.dll"),   QStringLiteral("libkova.so"),
        QStringLiteral("lib7z.so"),       QStringLiteral("7z.so"),
        QStringLiteral("libpgweblib.so"), QStringLiteral("libtefsim.so")};
    if (!alheias.contains(nome)) return true;
    ExibeMensagem(QStringLiteral("Esta DLL não é do fabricante do SAT."), QStringLiteral("ERRO"));
    return false;
}

EdicaoConfiguracoes::EdicaoConfiguracoes(BancoDados& banco) : m_banco(banco) {}

// The form counts as changed on opening whenever emission is not yet configured.
bool EdicaoConfiguracoes::alteradoAoAbrir() { return !execucao().emissaoConfigurada; }

ValoresConfiguracoes EdicaoConfiguracoes::carrega() {
    GravaLog(QStringLiteral("frmConfiguracoes: Carregando configurações na tela"));
    const TConfiguracoes& c = configuracoes();
    const TEmitente& e = c.emitente;
    ValoresConfiguracoes v;
    v.cnpj = e.cnpj;
    v.inscEst = e.inscEst;
    v.razaoSocial = e.razaoSocial;
    v.nomeFantasia = e.nomeFantasia;
    v.email = e.email.toLower();
    v.telefone = e.telefone;
    // A CEP of 0 is shown blank.
    v.cep = e.cep > 0 ? e.cepTexto() : QString();
    v.cidade = e.cidade;
    v.logradouro = e.logradouro;
    v.numero = e.numero;
    v.complemento = e.complemento;
    v.bairro = e.bairro;
    v.regime = ambiente().regime;
    v.fabricante = c.sat.fabricante;
    v.dll = c.sat.dll;
    v.codAtivacao = c.sat.codAtivacao;
    v.codVinc = c.sat.codVinc;
    v.pedirCPF = c.pedirCPF;
    v.cfop = c.cfop;
    // A stored CST that is not a known code loads as empty, which recusaCST later replaces with
    // the regime's default.
    v.cstPIS = c.cstPIS.isEmpty() ? QString() : CSTCanonico(c.cstPIS);
    v.cstCOFINS = c.cstCOFINS.isEmpty() ? QString() : CSTCanonico(c.cstCOFINS);
    v.versaoDadosEnt = textoVersao(c.sat.versaoDadosEnt);
    v.metodo = c.extrato.metodo;
    v.selecionaImpressora = c.extrato.selecionaImpressora;
    v.modeloImpressao = c.extrato.modeloImpressao;
    v.largura = c.extrato.largura;
    v.margemEsquerda = c.extrato.margemEsquerda;
    v.margemDireita = c.extrato.margemDireita;
    v.mensagemFinal = leMensagemFinal();
    v.servidorDH1 = ambiente().servidorDH1;
    v.servidorDH2 = ambiente().servidorDH2;
    v.lancarNoCaixa = c.venda.lancarNoCaixa;
    // The account id is shown without leading zeros: "0012" shows as "12", and non-numeric text as
    // "0".
    v.cx2 = QString::number(c.venda.cx2.trimmed().toLongLong());
    v.cx3 = QString::number(c.venda.cx3.trimmed().toLongLong());
    v.atribuiVendedor = c.venda.atribuiVendedor;
    v.pedirNumOrca = c.venda.pedirNumOrca;
    v.somenteCartaoDinheiro = c.venda.somenteCartaoDinheiro;
    v.aceitaCheque = c.venda.aceitaCheque;
    v.pagamentoMisto = c.venda.pagamentoMisto;
    v.cstCFOP = LeCSTCFOP(m_banco);
    return v;
}

QList<ItemContaCaixa> EdicaoConfiguracoes::contas() { return ContasLancamento(m_banco); }
QList<ItemContaCaixa> EdicaoConfiguracoes::caixas() { return CaixasLancamento(m_banco); }

std::optional<CampoConfiguracoes> EdicaoConfiguracoes::recusaSAT(const ValoresConfiguracoes& v,
                                                                 bool& escolherDLL) {
    // The checks run in order, and the first failure sets the focus and stops.
    if (v.fabricante <= 0)
        return recusa(QStringLiteral("Selecione o fabricante do SAT."), A::SAT, "ComboSATFabr");
    if (v.dll.isEmpty()) {
        // escolherDLL tells the caller to open the file chooser after the message.
        escolherDLL = true;
        return recusa(
            QStringLiteral("Selecione na tela a seguir o arquivo DLL do fabricante do SAT."),
            A::SAT, "edtSATDLL");
    }
    if (!QFileInfo::exists(v.dll))
        return recusa(QStringLiteral("O arquivo ") + v.dll + QStringLiteral(" não foi localizado."),
                      A::SAT, "edtSATDLL");
    if (!SignACValido(v.codVinc))
        return recusa(QStringLiteral("O código de vinculação deve ter exatamente 344 caracteres. "
                                     "Este código pode ser obtido no site ") +
                          PortalSoftwareHouse(),
                      A::SAT, "MemoCodVinc");
    // The accepted length is 8 to 32 characters inclusive.
    if (v.codAtivacao.size() < 8 || v.codAtivacao.size() > 32)
        return recusa(QStringLiteral("O código de ativação deve ter no mínimo 8 e no máximo 32 "
                                     "caracteres."),
                      A::SAT, "edtCodAtivacao");
    return std::nullopt;
}

DesfechoSalvar EdicaoConfiguracoes::salvar(ValoresConfiguracoes& v, bool alterado) {
    CursorEspera cursor;
    apara(v);
    // The line breaks are removed after trimming, so a code pasted over several lines is measured
    // as one line by SignACValido.
    v.codVinc.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    DesfechoSalvar d;
    // The CNPJ is compared by its digits, so a masked entry is refused as well.
    if (CNPJsSoftwareHouse().contains(SomenteNumeros(v.cnpj))) {
        d.foco = recusa(QStringLiteral("O CNPJ digitado não pode ser utilizado como emissor de "
                                       "CF-e."),
                        A::Emitente, "edtCNPJ", QStringLiteral("ERRO!"));
        return d;
    }
    // The assignment keeps the refusal in d.foco, together with any escolherDLL request, for the
    // caller.
    if ((d.foco = recusaSAT(v, d.escolherDLL))) return d;
    // An unchanged form skips every write. fechar is set when nothing changed or the save
    // succeeded, so a failed save keeps the screen open.
    if (alterado) d = SalvarConfiguracoes(v);
    d.fechar = !alterado || d.gravado;
    return d;
}

std::optional<CampoConfiguracoes> EdicaoConfiguracoes::recusaCST(ValoresConfiguracoes& v) {
    // A blank CST takes the default: "49" under Simples Nacional, "01" otherwise.
    const QString padrao =
        v.regime == RegimeTributario::SimplesNacional ? QStringLiteral("49") : QStringLiteral("01");
    v.cstPIS = v.cstPIS.isEmpty() ? padrao : CSTCanonico(v.cstPIS);
    if (v.cstPIS.isEmpty())
        return recusa(QStringLiteral("O CST do PIS padrão está com um valor incorreto."),
                      A::Emissao, "edtCSTPis", QStringLiteral("ERRO"));
    v.cstCOFINS = v.cstCOFINS.isEmpty() ? padrao : CSTCanonico(v.cstCOFINS);
    if (v.cstCOFINS.isEmpty())
        return recusa(QStringLiteral("O CST do Cofins padrão está com um valor incorreto."),
                      A::Emissao, "edtCSTCofins");
    return std::nullopt;
}

DesfechoSalvar EdicaoConfiguracoes::SalvarConfiguracoes(ValoresConfiguracoes& v) {
    DesfechoSalvar d;
    if ((d.foco = recusaCST(v))) return d;
    // The emitter in memory changes only when the settings are saved.
    const TEmitente anterior = configuracoes().emitente;
    copiaEmitente(v, configuracoes().emitente);
    // ValidaEmitente checks the emitter now in memory. On failure the old emitter comes back, and
    // the configured state is recomputed with it.
    if (!ValidaEmitente(true)) {
        configuracoes().emitente = anterior;
        CalculaEmissaoConfigurada();
        d.foco = CampoConfiguracoes{A::Emitente, QStringLiteral("edtCNPJ")};
        return d;
    }
    // The warning shows only when the code differs from the saved one, and it does not stop the
    // save.
    if (!v.codAtivacao.isEmpty() && v.codAtivacao != configuracoes().sat.codAtivacao)
        ExibeMensagem(QStringLiteral("ATENÇÃO! Falhas repetidas no código de ativação podem "
                                     "BLOQUEAR o SAT. Verifique se o código ") +
                      MascaraCodigoAtivacao(v.codAtivacao) + QStringLiteral(" está correto."));
    try {
        grava(v);
        d.gravado = true;
    } catch (const std::exception& e) {
        const QString erro = QString::fromUtf8(e.what());
        configuracoes().emitente = anterior;
        GravaLog(QStringLiteral("Ocorreu um erro na função SalvarConfiguracoes: ") + erro);
        ExibeMensagem(QStringLiteral("Ocorreu um erro ao salvar as configurações: ") + erro,
                      QStringLiteral("ERRO"));
    }
    // Runs after success and failure alike, so the configured state matches the emitter now in
    // memory.
    CalculaEmissaoConfigurada();
    const QString fim = d.gravado ? QStringLiteral("Configurações gravadas com sucesso!")
                                  : QStringLiteral("ERRO! As configurações NÃO foram gravadas.");
    GravaLog(fim);
    ExibeMensagem(fim);
    return d;
}

void EdicaoConfiguracoes::grava(const ValoresConfiguracoes& v) {
    // The store's rows first, in one transaction: a database failure then leaves nothing half
    // written.
    if (!gravaBanco(v))
        throw std::runtime_error("nenhum conjunto de configurações em TabConfig1 (CFe.CRT)");
    gravaConfig(v);
    ValoresConfiguracoes copia = v;
    // The copy is passed because gravaVersao may fill in its version. LocalizaDLLSAT runs only
    // after the new SAT settings are in memory.
    copiaParaMemoria(copia, configuracoes(), ambiente());
    LocalizaDLLSAT();
    gravaVersao(copia);
    gravaPreferencias(v);
    gravaMensagemFinal(v.mensagemFinal);
}

bool EdicaoConfiguracoes::gravaBanco(const ValoresConfiguracoes& v) {
    Transacao t(m_banco);
    // This reads configuracoes().emitente, already replaced by copiaEmitente in
    // SalvarConfiguracoes.
    gravaKovaini(configuracoes().emitente, v);
    GravaCSTCFOP(m_banco, v.cstCFOP);
    // Returning here leaves t unconfirmed.
    if (!GravaRegimeTributario(m_banco, v.regime)) return false;
    t.confirma();
    return true;
}

}  // namespace emissor
