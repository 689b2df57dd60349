// The exported SAT library functions: each one is a device call running one function.
#include "satsim.h"

#include "Comum.h"
#include "Funcoes.h"

using namespace satsim;

namespace {

// Name, EEEEE prefix, answers carry CCCC, answer kept for ConsultarNumeroSessao, the EEEEE
// suffix while locked for wrong activation codes, a fiscal session. Only the sale (06009) and
// the cancellation (07006) have a code for that lock in the return tables; the other functions
// answer it as they answer a wrong code (their xx001, AtivarSAT its 04099).
const Funcao kAtivar{"AtivarSAT", 4, false, true};
// ComunicarCertificadoICPBRASIL answers with prefix 05 and no CCCC, and its answer is kept. It has
// no lock suffix, so a lock for wrong codes makes it answer as it does for a wrong code.
const Funcao kComunicar{"ComunicarCertificadoICPBRASIL", 5, false, true};
// The sale is one of the two records that fill every field. While wrong codes hold the device
// locked it answers 06009, and it counts as a fiscal session.
const Funcao kVenda{"EnviarDadosVenda", 6, true, true, 9, true};
// The cancellation mirrors the sale: prefix 07, answers with CCCC, answer kept, lock answer 07006,
// and a fiscal session.
const Funcao kCancelar{"CancelarUltimaVenda", 7, true, true, 6, true};
const Funcao kConsultar{"ConsultarSAT", 8, false, true};
const Funcao kTeste{"TesteFimAFim", 9, false, true};
const Funcao kStatus{"ConsultarStatusOperacional", 10, false, true};
// The fourth field is false here and for ConsultarUltimaSessaoFiscal: a query's own answer is not
// kept, so looking up sessions adds nothing of its own to be found later.
const Funcao kSessao{"ConsultarNumeroSessao", 11, false, false};
const Funcao kRede{"ConfigurarInterfaceDeRede", 12, false, true};
// AssociarAssinatura is the only record outside the fiscal pair whose answers carry CCCC.
const Funcao kAssociar{"AssociarAssinatura", 13, true, true};
const Funcao kAtualizar{"AtualizarSoftwareSAT", 14, false, true};
const Funcao kLogs{"ExtrairLogs", 15, false, true};
const Funcao kBloquear{"BloquearSAT", 16, false, true};
const Funcao kDesbloquear{"DesbloquearSAT", 17, false, true};
const Funcao kTrocar{"TrocarCodigoDeAtivacao", 18, false, true};
const Funcao kUltimaSessao{"ConsultarUltimaSessaoFiscal", 19, false, false};

}  // namespace

extern "C" {

// Each exported function passes its Funcao record, the caller's session number and a lambda to
// executa, and returns whatever executa returns.
char* AtivarSAT(int numeroSessao, int subComando, const char* codigoDeAtivacao, const char* CNPJ,
                int cUF) {
    // The lambda captures the C arguments by reference, so it must run before this function
    // returns.
    return executa(kAtivar, numeroSessao, [&](Contexto& c) {
        // subComando and cUF pass through unchecked; ativa refuses a subComando outside 1 to 3 and
        // any cUF other than 35.
        return ativa(c, subComando, texto(codigoDeAtivacao), texto(CNPJ), cUF);
    });
}

// The certificate text goes as given; comunicaCertificado checks that it belongs to the pending
// key.
char* ComunicarCertificadoICPBRASIL(int numeroSessao, const char* codigoDeAtivacao,
                                    const char* certificado) {
    return executa(kComunicar, numeroSessao, [&](Contexto& c) {
        return comunicaCertificado(c, texto(codigoDeAtivacao), texto(certificado));
    });
}

// dadosVenda is the raw sale document; all parsing happens in enviaDadosVenda.
char* EnviarDadosVenda(int numeroSessao, const char* codigoDeAtivacao, const char* dadosVenda) {
    return executa(kVenda, numeroSessao, [&](Contexto& c) {
        return enviaDadosVenda(c, texto(codigoDeAtivacao), texto(dadosVenda));
    });
}

// chave must be "CFe" followed by the 44 digits of the last sale, or cancelaUltimaVenda answers
// code 2.
char* CancelarUltimaVenda(int numeroSessao, const char* codigoDeAtivacao, const char* chave,
                          const char* dadosCancelamento) {
    return executa(kCancelar, numeroSessao, [&](Contexto& c) {
        return cancelaUltimaVenda(c, texto(codigoDeAtivacao), texto(chave),
                                  texto(dadosCancelamento));
    });
}

// It takes no activation code, so it answers the same way before and after activation.
char* ConsultarSAT(int numeroSessao) {
    return executa(kConsultar, numeroSessao, [&](Contexto& c) { return consultaSAT(c); });
}

// It takes the same arguments as EnviarDadosVenda but runs testaFimAFim.
char* TesteFimAFim(int numeroSessao, const char* codigoDeAtivacao, const char* dadosVenda) {
    return executa(kTeste, numeroSessao, [&](Contexto& c) {
        return testaFimAFim(c, texto(codigoDeAtivacao), texto(dadosVenda));
    });
}

// Before activation any code is accepted, because consultaStatus checks the code only once ativado
// is set.
char* ConsultarStatusOperacional(int numeroSessao, const char* codigoDeAtivacao) {
    return executa(kStatus, numeroSessao,
                   [&](Contexto& c) { return consultaStatus(c, texto(codigoDeAtivacao)); });
}

// numeroSessao identifies this call; cNumeroDeSessao is the earlier session whose kept answer is
// sought.
char* ConsultarNumeroSessao(int numeroSessao, const char* codigoDeAtivacao, int cNumeroDeSessao) {
    return executa(kSessao, numeroSessao, [&](Contexto& c) {
        return consultaSessao(c, texto(codigoDeAtivacao), cNumeroDeSessao);
    });
}

// dadosConfiguracao is XML; an invalid field leaves the stored network unchanged.
char* ConfigurarInterfaceDeRede(int numeroSessao, const char* codigoDeAtivacao,
                                const char* dadosConfiguracao) {
    return executa(kRede, numeroSessao, [&](Contexto& c) {
        return configuraRede(c, texto(codigoDeAtivacao), texto(dadosConfiguracao));
    });
}

// CNPJvalue holds both CNPJs in 28 digits; associaAssinatura splits it at 14.
char* AssociarAssinatura(int numeroSessao, const char* codigoDeAtivacao, const char* CNPJvalue,
                         const char* assinaturaCNPJs) {
    return executa(kAssociar, numeroSessao, [&](Contexto& c) {
        return associaAssinatura(c, texto(codigoDeAtivacao), texto(CNPJvalue),
                                 texto(assinaturaCNPJs));
    });
}

// Only activation and the code are checked; nothing else changes.
char* AtualizarSoftwareSAT(int numeroSessao, const char* codigoDeAtivacao) {
    return executa(kAtualizar, numeroSessao,
                   [&](Contexto& c) { return atualizaSoftware(c, texto(codigoDeAtivacao)); });
}

// The log content is returned in Base64 inside the answer.
char* ExtrairLogs(int numeroSessao, const char* codigoDeAtivacao) {
    return executa(kLogs, numeroSessao,
                   [&](Contexto& c) { return extraiLogs(c, texto(codigoDeAtivacao)); });
}

// BloquearSAT always sets the contributor block, and DesbloquearSAT can lift it again.
char* BloquearSAT(int numeroSessao, const char* codigoDeAtivacao) {
    return executa(kBloquear, numeroSessao,
                   [&](Contexto& c) { return bloqueia(c, texto(codigoDeAtivacao)); });
}

// DesbloquearSAT cannot lift a SEFAZ or deactivation block, nor a block simulated in falhas.ini.
char* DesbloquearSAT(int numeroSessao, const char* codigoDeAtivacao) {
    return executa(kDesbloquear, numeroSessao,
                   [&](Contexto& c) { return desbloqueia(c, texto(codigoDeAtivacao)); });
}

// The exported functions appear in a different order from the records; each one only needs its own
// record.
char* ConsultarUltimaSessaoFiscal(int numeroSessao, const char* codigoDeAtivacao) {
    return executa(kUltimaSessao, numeroSessao, [&](Contexto& c) {
        return consultaUltimaSessaoFiscal(c, texto(codigoDeAtivacao));
    });
}

// opcao says what codigoDeAtivacao is: 1 means the current code and 2 means the emergency code.
char* TrocarCodigoDeAtivacao(int numeroSessao, const char* codigoDeAtivacao, int opcao,
                             const char* novoCodigo, const char* confNovoCodigo) {
    return executa(kTrocar, numeroSessao, [&](Contexto& c) {
        return trocaCodigo(c, texto(codigoDeAtivacao), opcao, texto(novoCodigo),
                           texto(confNovoCodigo));
    });
}

}  // extern "C"
