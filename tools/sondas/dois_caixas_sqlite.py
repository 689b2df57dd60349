#!/usr/bin/env python3
"""Two checkouts issue the same order at once against one SQLite store file and one SAT: each
round must end with one CF-e in the simulator and one emitted TabCFe row for the order.

    tools/sondas/dois_caixas_sqlite.py [--rodadas 20] [--atraso-ms 300] [--build build]

The second checkout's data root is a copy of the first's settings (same store file); both talk to
the first one's simulator state (SATSIM_DIR). The simulator holds the sale for --atraso-ms so that
the second checkout arrives while the first is sending."""
import argparse, os, shutil, subprocess, sys

from comum import Loja


def segundo_caixa(loja):
    raiz = loja.dados + "-caixa2"
    ignora = shutil.ignore_patterns("*.sqlite*", "*.log", "*.lock", "estado.ini", "falhas.ini")
    shutil.copytree(loja.dados, raiz, ignore=ignora)
    env = dict(loja.env, VELDAR_DADOS=raiz)
    return raiz, env


def main():
    a = argparse.ArgumentParser()
    a.add_argument("--rodadas", type=int, default=20)
    a.add_argument("--atraso-ms", type=int, default=300)
    a.add_argument("--build", default="build")
    args = a.parse_args()
    loja = Loja(args.build)
    pasta_sat = loja.pasta_sat()
    loja.env["SATSIM_DIR"] = pasta_sat
    _, env2 = segundo_caixa(loja)
    env2["SATSIM_DIR"] = pasta_sat
    falhas = recusas = 0
    for rodada in range(args.rodadas):
        pedido = loja.novo_pedido()
        antes = loja.cfes_no_simulador()
        loja.define_falhas(f"atrasoMs={args.atraso_ms}\nfuncoes=EnviarDadosVenda\nvezes=1\n")
        comando = [f"{args.build}/emissor", str(pedido), loja.admin, "3"]
        processos = [subprocess.Popen(comando, env=e, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                      text=True) for e in (loja.env, env2)]
        saidas = [p.communicate(timeout=120) for p in processos]
        recusas += sum(p.returncode != 0 for p in processos)
        loja.limpa_falhas()
        depois = loja.cfes_no_simulador()
        emitidos = loja.consulta("select count(*) from TabCFe where LkEst3a=? and Emitido is not null",
                                 pedido)[0]
        linhas = loja.consulta("select count(*) from TabCFe where LkEst3a=?", pedido)[0]
        if depois - antes != 1 or emitidos != 1 or linhas != 1:
            falhas += 1
            print(f"rodada {rodada}: pedido {pedido}: {depois - antes} CF-e no SAT, {emitidos} "
                  f"emitido(s), {linhas} linha(s) em TabCFe; saídas: "
                  f"{[(p.returncode, s[0][-150:]) for p, s in zip(processos, saidas)]}")
    print(f"{args.rodadas} rodadas, {recusas} execuções recusadas (pedido em emissão no outro "
          f"caixa), {falhas} falhas (pastas: {loja.dados}, {loja.dados}-caixa2)")
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
