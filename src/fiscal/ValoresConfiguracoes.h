#pragma once
// What the settings screen edits, as plain values: the screen fills its controls from them and
// hands them back; EdicaoConfiguracoes checks and saves them.
#include "frame/ContextoAplicacao.h"

#include <QList>
#include <QString>

namespace emissor {

// The screen's tabs, in order.
enum class AbaConfiguracoes { Emitente = 0, SAT = 1, Emissao = 2, Extrato = 3, Outras = 4 };

// One row of TabCSTCFOP (controle 0: a row not stored yet).
struct LinhaCSTCFOP {
    qint64 controle = 0;
    QString cst;
    QString cfop;
};

struct ValoresConfiguracoes {
    // Emitente
    QString cnpj;
    QString inscEst;
    QString razaoSocial;
    QString nomeFantasia;
    QString email;
    QString telefone;
    QString cep;  // as typed; shown with 8 digits
    QString cidade;
    QString logradouro;
    QString numero;
    QString complemento;
    QString bairro;
    RegimeTributario regime = RegimeTributario::SimplesNacional;
    // SAT
    int fabricante = 0;
    QString dll;
    QString codAtivacao;  // secret: never logged nor shown
    QString codVinc;
    // Emissao
    bool pedirCPF = false;
    QString cfop;
    QList<LinhaCSTCFOP> cstCFOP;
    QString cstPIS;
    QString cstCOFINS;
    QString versaoDadosEnt;  // "0.06" to "0.09"; empty: none selected
    // Extrato
    int metodo = 0;
    bool selecionaImpressora = true;
    int modeloImpressao = 0;
    int largura = 260;
    int margemEsquerda = 0;
    int margemDireita = 0;
    QString mensagemFinal;
    // Outras
    QString servidorDH1;
    QString servidorDH2;
    bool lancarNoCaixa = false;
    QString cx2;  // the whole id of a tabcx2 row
    QString cx3;  // the whole id of a tabcx3 row
    bool atribuiVendedor = false;
    bool pedirNumOrca = false;
    bool somenteCartaoDinheiro = false;
    bool aceitaCheque = false;
    bool pagamentoMisto = false;
};

// An entry of the account or cash-box list: its whole id and the text shown.
struct ItemContaCaixa {
    QString id;
    QString texto;  // "NNN - Descricao"
};

}  // namespace emissor
