#!/usr/bin/env python3
"""Kills the cancellation of the last CF-e (SIGKILL) at random moments, runs it again, and checks
that the SAT simulator and the store agree: the CF-e cancelled in both, or in neither and the
second run cancels it. A cancellation the SAT made but the store never learned is a failure.

    tools/sondas/interrompe_cancelamento.py [--rodadas 20] [--atraso-ms 1000] [--janela-s 3] [--build build]

Uses a throwaway data root under /tmp (the demo store on SQLite, its own SAT simulator state).
Each round issues a fresh order first; the simulator holds the cancellation for --atraso-ms and
the kill comes at a random moment within --janela-s, so that kills land before, during and after
the SAT's work."""
import argparse, random, re, signal, subprocess, sys, time

from comum import Loja


def cancelada_no_sat(loja):
    m = re.search(r"\[ultimaVenda\][^\[]*?cancelada\s*=\s*(\d)", loja.estado_sat(), re.S)
    return bool(m and m.group(1) == "1")


def main():
    a = argparse.ArgumentParser()
    a.add_argument("--rodadas", type=int, default=20)
    a.add_argument("--atraso-ms", type=int, default=1000)
    a.add_argument("--janela-s", type=float, default=3.0)
    a.add_argument("--build", default="build")
    args = a.parse_args()
    loja = Loja(args.build)
    cancela = [f"{args.build}/loja-demo", "--cancelar-ultimo"]
    falhas = mortas = apos_sat = 0
    for rodada in range(args.rodadas):
        pedido = loja.novo_pedido()
        emissao = loja.emissor(pedido)
        if emissao.returncode != 0:
            print(f"rodada {rodada}: a emissão do pedido {pedido} falhou: {emissao.stdout[-300:]}")
            falhas += 1
            continue
        loja.define_falhas(f"atrasoMs={args.atraso_ms}\nfuncoes=CancelarUltimaVenda\nvezes=1\n")
        p = subprocess.Popen(cancela, env=loja.env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
        time.sleep(random.uniform(0.05, args.janela_s))
        if p.poll() is None:
            p.send_signal(signal.SIGKILL)
            mortas += 1
        p.wait()
        apos_sat += cancelada_no_sat(loja)
        loja.limpa_falhas()
        segunda = subprocess.run(cancela, env=loja.env, capture_output=True, text=True)
        no_sat = cancelada_no_sat(loja)
        na_loja = loja.consulta("select count(*) from TabCFe where LkEst3a=? and Cancelado is not null",
                                pedido)[0]
        if not (no_sat and na_loja == 1):
            falhas += 1
            print(f"rodada {rodada}: pedido {pedido}: cancelado no SAT={no_sat}, em TabCFe={na_loja}; "
                  f"segunda execução: {segunda.returncode} {segunda.stdout.strip()[-300:]}")
    print(f"{args.rodadas} rodadas, {mortas} processos mortos com SIGKILL, {apos_sat} rodadas com o "
          f"CF-e já cancelado no SAT antes da segunda execução, {falhas} falhas "
          f"(pasta de dados: {loja.dados})")
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
