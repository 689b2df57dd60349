#pragma once
// The settings LerConfiguracoes loads once per run and the other rules read from memory.
// Field defaults are the catalogue's.
#include <QString>

namespace emissor {

struct TConfiguracoesExtrato {
    int metodo = 0;  // 0 print, 1 e-mail only, 2 ask
    int modeloImpressao = 0;
    bool selecionaImpressora = true;
    int largura = 260;
    int margemEsquerda = 0;
    int margemDireita = 0;
    int topo = 4;
    int fundo = 4;
    bool gravarPDF = false;  // PDF in the data root even when a printer exists
};

struct TConfiguracoesVenda {
    bool lancarNoCaixa = false;
    QString cx2 = QStringLiteral("0");
    QString cx3 = QStringLiteral("0");
    bool aceitaCheque = false;
    bool pagamentoMisto = false;
    bool somenteCartaoDinheiro = false;
    bool atribuiVendedor = false;
    bool pedirNumOrca = false;
};

struct TEmitente {
    QString cnpj;
    QString inscEst;
    QString razaoSocial;
    QString nomeFantasia;  // trimmed
    QString telefone;
    QString logradouro;
    QString numero;
    QString complemento;
    QString bairro;
    QString cidade;
    QString email;
    int codCidade = 0;
    qint64 cep = 0;                         // the digits of the stored text as a number
    QString estado = QStringLiteral("SP");  // always; the stored one is not read

    // Eight digits with the leading zeros a number loses.
    QString cepTexto() const;
};

struct TConfiguracoesSAT {
    QString codAtivacao;  // secret: never logged
    QString codVinc;      // AC signature (signAC): never logged
    int pagCod = 65001;
    int fabricante = 0;
    QString dll;
    double versaoDadosEnt = 0.07;
};

struct TConfiguracoesTEF {
    QString pontoCaptura;
    int integrador = 0;
    int comprovanteTamFonte = 8;
    // Reported to the card-payment library when integrador is 1.
    QString nomeAutomacao;
    QString versaoAutomacao;
};

struct TConfiguracoes {
    TConfiguracoesExtrato extrato;
    TConfiguracoesVenda venda;
    TEmitente emitente;
    QString cstPIS;
    QString cstCOFINS;
    QString cfop = QStringLiteral("5.102");
    bool pedirCPF = false;
    TConfiguracoesSAT sat;
    TConfiguracoesTEF tef;
};

// The process-wide settings; the time servers live in ambiente(), the flags in execucao().
TConfiguracoes& configuracoes();
// Tests start from the defaults.
void reiniciaConfiguracoes();

}  // namespace emissor
