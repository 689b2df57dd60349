/*
 * Saves and restores the device's changing state in estado.ini inside the given folder.
 * carregaEstado builds an Estado from the [sat], [vinculacao], [ultimaVenda] and [rede] sections,
 * and gravaEstado writes every field into a new Ini, so each save rewrites the whole file. The
 * read and write helpers for the network and the last sale must use the same key names, because a
 * key renamed on only one side reads back as its default. Booleans are stored as 1 or 0.
 */
#include "Estado.h"

#include "Ini.h"

namespace satsim {

namespace {

// A missing key keeps the current Rede member value. The INI names differ from the member names
// (lanIP holds ip, lanMask holds mascara), so both helpers must change together.
void leRede(const Ini& ini, Rede& r) {
    r.tipoInter = ini.texto("rede", "tipoInter", r.tipoInter);
    r.tipoLan = ini.texto("rede", "tipoLan", r.tipoLan);
    r.ip = ini.texto("rede", "lanIP", r.ip);
    r.mascara = ini.texto("rede", "lanMask", r.mascara);
    r.gateway = ini.texto("rede", "lanGW", r.gateway);
    r.dns1 = ini.texto("rede", "lanDNS1", r.dns1);
    r.dns2 = ini.texto("rede", "lanDNS2", r.dns2);
}

void gravaRede(Ini& ini, const Rede& r) {
    ini.define("rede", "tipoInter", r.tipoInter);
    ini.define("rede", "tipoLan", r.tipoLan);
    ini.define("rede", "lanIP", r.ip);
    ini.define("rede", "lanMask", r.mascara);
    ini.define("rede", "lanGW", r.gateway);
    ini.define("rede", "lanDNS1", r.dns1);
    ini.define("rede", "lanDNS2", r.dns2);
}

void leVenda(const Ini& ini, UltimaVenda& v) {
    v.chave = ini.texto("ultimaVenda", "chave");
    v.carimbo = ini.texto("ultimaVenda", "carimbo");
    v.vCFe = ini.texto("ultimaVenda", "vCFe");
    v.documento = ini.texto("ultimaVenda", "documento");
    // Any non-zero value counts as cancelled.
    v.cancelada = ini.inteiro("ultimaVenda", "cancelada", 0) != 0;
}

void gravaVenda(Ini& ini, const UltimaVenda& v) {
    ini.define("ultimaVenda", "chave", v.chave);
    ini.define("ultimaVenda", "carimbo", v.carimbo);
    ini.define("ultimaVenda", "vCFe", v.vCFe);
    ini.define("ultimaVenda", "documento", v.documento);
    ini.define("ultimaVenda", "cancelada", v.cancelada ? 1 : 0);
}

}  // namespace

// Missing keys take their defaults: not activated, no wrong codes counted, operation
// kDesbloqueado, and proximoNCFe 1, so the first CF-e is numbered 1.
Estado carregaEstado(const std::string& pasta) {
    const Ini ini = Ini::carrega(pasta + "/estado.ini");
    Estado e;
    e.numeroSerie = ini.texto("sat", "numeroSerie");
    e.ativado = ini.inteiro("sat", "ativado", 0) != 0;
    e.codigoAtivacao = ini.texto("sat", "codigoAtivacao");
    e.cnpjContribuinte = ini.texto("sat", "cnpjContribuinte");
    e.cUF = static_cast<int>(ini.inteiro("sat", "cUF", 0));
    e.arquivoChave = ini.texto("sat", "arquivoChave");
    e.arquivoCertificado = ini.texto("sat", "arquivoCertificado");
    e.arquivoChavePendente = ini.texto("sat", "arquivoChavePendente");
    e.estadoOperacao = static_cast<int>(ini.inteiro("sat", "estadoOperacao", kDesbloqueado));
    e.codigosErrados = static_cast<int>(ini.inteiro("sat", "codigosErrados", 0));
    e.bloqueioCodigoAte = ini.texto("sat", "bloqueioCodigoAte");
    e.proximoNCFe = static_cast<int>(ini.inteiro("sat", "proximoNCFe", 1));
    e.ultimoCFe = ini.texto("sat", "ultimoCFe");
    e.carimboUltimoCFe = ini.texto("sat", "carimboUltimoCFe");
    e.sessaoUltimoCFe = static_cast<int>(ini.inteiro("sat", "sessaoUltimoCFe", 0));
    e.cnpjSoftwareHouse = ini.texto("vinculacao", "cnpjSoftwareHouse");
    e.signAC = ini.texto("vinculacao", "signAC");
    leVenda(ini, e.ultimaVenda);
    leRede(ini, e.rede);
    return e;
}

// Starting from an empty Ini means any key not set here disappears from the file on the next save.
void gravaEstado(const std::string& pasta, const Estado& e) {
    Ini ini;
    ini.define("sat", "numeroSerie", e.numeroSerie);
    ini.define("sat", "ativado", e.ativado ? 1 : 0);
    ini.define("sat", "codigoAtivacao", e.codigoAtivacao);
    ini.define("sat", "cnpjContribuinte", e.cnpjContribuinte);
    ini.define("sat", "cUF", e.cUF);
    ini.define("sat", "arquivoChave", e.arquivoChave);
    ini.define("sat", "arquivoCertificado", e.arquivoCertificado);
    ini.define("sat", "arquivoChavePendente", e.arquivoChavePendente);
    ini.define("sat", "estadoOperacao", e.estadoOperacao);
    ini.define("sat", "codigosErrados", e.codigosErrados);
    ini.define("sat", "bloqueioCodigoAte", e.bloqueioCodigoAte);
    ini.define("sat", "proximoNCFe", e.proximoNCFe);
    ini.define("sat", "ultimoCFe", e.ultimoCFe);
    ini.define("sat", "carimboUltimoCFe", e.carimboUltimoCFe);
    ini.define("sat", "sessaoUltimoCFe", e.sessaoUltimoCFe);
    ini.define("vinculacao", "cnpjSoftwareHouse", e.cnpjSoftwareHouse);
    ini.define("vinculacao", "signAC", e.signAC);
    gravaVenda(ini, e.ultimaVenda);
    gravaRede(ini, e.rede);
    // The mode 0600 requests read and write access for the owner only, because the file holds the
    // activation code and the key file names.
    ini.grava(pasta + "/estado.ini", 0600);
}

}  // namespace satsim
