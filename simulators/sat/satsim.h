// SAT device simulator: the public SAT library functions with C linkage.
//
// Every function answers one text of fields separated by '|'. The answer buffer belongs to the
// library and stays valid until the same thread makes its next call into the library (one buffer
// per calling thread), or until the library is unloaded.
//
// Calls run one at a time, like a device: an in-process mutex plus an exclusive lock file in the
// state folder serialise callers of every thread and process sharing that folder.
#pragma once

#if defined(__GNUC__)
#define SATSIM_EXPORTA __attribute__((visibility("default")))
#else
#define SATSIM_EXPORTA
#endif

#ifdef __cplusplus
extern "C" {
#endif

SATSIM_EXPORTA char* AtivarSAT(int numeroSessao, int subComando, const char* codigoDeAtivacao,
                               const char* CNPJ, int cUF);
SATSIM_EXPORTA char* ComunicarCertificadoICPBRASIL(int numeroSessao, const char* codigoDeAtivacao,
                                                   const char* certificado);
SATSIM_EXPORTA char* EnviarDadosVenda(int numeroSessao, const char* codigoDeAtivacao,
                                      const char* dadosVenda);
SATSIM_EXPORTA char* CancelarUltimaVenda(int numeroSessao, const char* codigoDeAtivacao,
                                         const char* chave, const char* dadosCancelamento);
SATSIM_EXPORTA char* ConsultarSAT(int numeroSessao);
SATSIM_EXPORTA char* TesteFimAFim(int numeroSessao, const char* codigoDeAtivacao,
                                  const char* dadosVenda);
SATSIM_EXPORTA char* ConsultarStatusOperacional(int numeroSessao, const char* codigoDeAtivacao);
SATSIM_EXPORTA char* ConsultarNumeroSessao(int numeroSessao, const char* codigoDeAtivacao,
                                           int cNumeroDeSessao);
SATSIM_EXPORTA char* ConfigurarInterfaceDeRede(int numeroSessao, const char* codigoDeAtivacao,
                                               const char* dadosConfiguracao);
SATSIM_EXPORTA char* AssociarAssinatura(int numeroSessao, const char* codigoDeAtivacao,
                                        const char* CNPJvalue, const char* assinaturaCNPJs);
SATSIM_EXPORTA char* AtualizarSoftwareSAT(int numeroSessao, const char* codigoDeAtivacao);
SATSIM_EXPORTA char* ExtrairLogs(int numeroSessao, const char* codigoDeAtivacao);
SATSIM_EXPORTA char* BloquearSAT(int numeroSessao, const char* codigoDeAtivacao);
SATSIM_EXPORTA char* DesbloquearSAT(int numeroSessao, const char* codigoDeAtivacao);
SATSIM_EXPORTA char* ConsultarUltimaSessaoFiscal(int numeroSessao, const char* codigoDeAtivacao);
SATSIM_EXPORTA char* TrocarCodigoDeAtivacao(int numeroSessao, const char* codigoDeAtivacao,
                                            int opcao, const char* novoCodigo,
                                            const char* confNovoCodigo);

#ifdef __cplusplus
}
#endif
