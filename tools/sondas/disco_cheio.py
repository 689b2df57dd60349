#!/usr/bin/env python3
"""Runs the external-call emission with the data root on a nearly full file system, sweeping the
free space from 0 to 255 KB, then runs it again with room. Each round checks: one CF-e in the SAT
simulator for the order, one emitted TabCFe row, the order marked, its XML archived, a first run
that said it issued really stored the CF-e, and CFe.Config.ini unchanged.

    tools/sondas/disco_cheio.py [--passo-kb 15] [--ate-kb 255] [--build build]

Needs root: the data root is a small tmpfs mounted for the run (and unmounted after)."""
import argparse, os, subprocess, sys, tempfile

from comum import Loja


def arquivados(dados, chave):
    return [os.path.join(r, n) for r, _, ns in os.walk(dados) for n in ns if n == f"CFe{chave}.xml"]


def config_sat(dados):
    """The SAT settings a full disk must never lose: every line but what the daily layout check
    updates (the layout version the SAT reports and the check's date)."""
    for raiz, _, arquivos in os.walk(dados):
        if "CFe.Config.ini" in arquivos:
            linhas = open(os.path.join(raiz, "CFe.Config.ini"), "rb").read().splitlines()
            atualizadas = (b"VersaoDadosEnt=", b"UltVerifLayout=")
            return sorted(l for l in linhas if not l.startswith(atualizadas))
    return None


def enche(dados, livre):
    """A filler file that leaves `livre` bytes free."""
    st = os.statvfs(dados)
    sobra = st.f_bavail * st.f_frsize - livre
    caminho = os.path.join(dados, "enchimento")
    if sobra > 0:
        fd = os.open(caminho, os.O_WRONLY | os.O_CREAT, 0o600)
        os.posix_fallocate(fd, 0, sobra)
        os.close(fd)
    return caminho


def rodada(loja, livre):
    pedido = loja.novo_pedido()
    antes = loja.cfes_no_simulador()
    config = config_sat(loja.dados)
    enchimento = enche(loja.dados, livre)
    try:
        primeira = loja.emissor(pedido, timeout=120)
        emitidos_1 = loja.consulta("select count(*) from TabCFe where LkEst3a=? and Emitido is not null",
                                   pedido)[0]
    finally:
        if os.path.exists(enchimento):
            os.remove(enchimento)
    segunda = loja.emissor(pedido, timeout=120)
    depois = loja.cfes_no_simulador()
    emitidos = loja.consulta("select count(*) from TabCFe where LkEst3a=? and Emitido is not null",
                             pedido)[0]
    marcado = loja.consulta("select count(*) from tabest3a where controle=? and nota>0", pedido)[0]
    chave = loja.consulta("select CHAVE from TabCFe where LkEst3a=? and Emitido is not null", pedido)
    problemas = []
    if depois - antes != 1:
        problemas.append(f"{depois - antes} CF-e no SAT")
    if emitidos != 1 or marcado != 1:
        problemas.append(f"{emitidos} emitido(s) em TabCFe, pedido marcado={marcado}")
    if chave and not arquivados(loja.dados, chave[0]):
        problemas.append("XML não arquivado")
    if primeira.returncode == 0 and emitidos_1 != 1:
        problemas.append("a primeira execução terminou com 0 sem gravar o CF-e")
    depois_config = config_sat(loja.dados)
    if depois_config != config:
        perdidas = sorted(set(config or []) - set(depois_config or []))
        problemas.append(f"CFe.Config.ini mudou (linhas perdidas ou alteradas: {perdidas[:5]})")
    return pedido, primeira, problemas


def main():
    a = argparse.ArgumentParser()
    a.add_argument("--passo-kb", type=int, default=15)
    a.add_argument("--ate-kb", type=int, default=255)
    a.add_argument("--build", default="build")
    args = a.parse_args()
    if os.geteuid() != 0:
        print("disco_cheio.py: é preciso ser root para montar o tmpfs da pasta de dados")
        return 2
    build = os.path.abspath(args.build)
    dados = tempfile.mkdtemp(prefix="sonda-disco-")
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=48m", "tmpfs", dados], check=True)
    falhas = saidas_com_erro = 0
    try:
        loja = Loja(build, dados)
        livres = list(range(0, args.ate_kb + 1, args.passo_kb))
        for livre_kb in livres:
            pedido, primeira, problemas = rodada(loja, livre_kb * 1024)
            saidas_com_erro += primeira.returncode != 0
            if problemas:
                falhas += 1
                print(f"{livre_kb} KB livres, pedido {pedido}: {'; '.join(problemas)}; primeira "
                      f"execução: {primeira.returncode} {primeira.stdout.strip()[-200:]}")
        print(f"{len(livres)} rodadas ({saidas_com_erro} primeiras execuções terminaram com erro), "
              f"{falhas} falhas")
    finally:
        subprocess.run(["umount", dados])
        os.rmdir(dados)
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
