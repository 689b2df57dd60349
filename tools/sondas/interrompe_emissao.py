#!/usr/bin/env python3
"""Kills the external-call emission (SIGKILL) at random moments, runs it again, and counts the
CF-e the SAT simulator issued for each order against the emitted TabCFe rows: any order with two
CF-e, or a CF-e the store does not know, is a failure.

    tools/sondas/interrompe_emissao.py [--rodadas 40] [--atraso-ms 300] [--build build]

Uses a throwaway data root under /tmp (the demo store on SQLite, its own SAT simulator state).
The simulator holds each sale for --atraso-ms so that kills land before, during and after the
SAT's work."""
import argparse, random, signal, subprocess, sys, time

from comum import Loja


def main():
    a = argparse.ArgumentParser()
    a.add_argument("--rodadas", type=int, default=40)
    a.add_argument("--atraso-ms", type=int, default=300)
    a.add_argument("--build", default="build")
    args = a.parse_args()
    loja = Loja(args.build)
    falhas = 0
    mortas = 0
    for rodada in range(args.rodadas):
        pedido = loja.novo_pedido()
        antes = loja.cfes_no_simulador()
        loja.define_falhas(f"atrasoMs={args.atraso_ms}\nfuncoes=EnviarDadosVenda\nvezes=1\n")
        p = subprocess.Popen([f"{args.build}/emissor", str(pedido), loja.admin, "3"], env=loja.env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(random.uniform(0.05, 0.05 + 2 * args.atraso_ms / 1000))
        if p.poll() is None:
            p.send_signal(signal.SIGKILL)
            mortas += 1
        p.wait()
        loja.limpa_falhas()
        segunda = loja.emissor(pedido)
        depois = loja.cfes_no_simulador()
        emitidos = loja.consulta("select count(*) from TabCFe where LkEst3a=? and Emitido is not null",
                                 pedido)[0]
        marcado = loja.consulta("select count(*) from tabest3a where controle=? and nota>0", pedido)[0]
        ok = depois - antes == 1 and emitidos == 1 and marcado == 1
        if not ok:
            falhas += 1
            print(f"rodada {rodada}: pedido {pedido}: {depois - antes} CF-e no SAT, {emitidos} "
                  f"emitido(s) em TabCFe, pedido marcado={marcado}; segunda execução: "
                  f"{segunda.returncode} {segunda.stdout.strip()[-200:]} {segunda.stderr.strip()[-200:]}")
    print(f"{args.rodadas} rodadas, {mortas} processos mortos com SIGKILL, {falhas} falhas "
          f"(pasta de dados: {loja.dados})")
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
