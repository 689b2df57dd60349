#!/usr/bin/env python3
"""Kills the external-call emission (SIGKILL) at random moments, runs it again, and counts the
CF-e the SAT simulator issued for each order against the emitted TabCFe rows: any order with two
CF-e, or a CF-e the store does not know, is a failure.

    tools/sondas/interrompe_emissao.py [--rodadas 40] [--atraso-ms 300] [--build build]

Uses a throwaway data root under /tmp (the demo store on SQLite, its own SAT simulator state).
The simulator holds each sale for --atraso-ms so that kills land before, during and after the
SAT's work."""
import argparse, os, random, re, signal, sqlite3, subprocess, sys, tempfile, time


def copia_pedido(banco, modelo):
    """A fresh order awaiting emission: a copy of `modelo` with its items and payments."""
    con = sqlite3.connect(banco)
    con.row_factory = sqlite3.Row

    def copia(tabela, chave, valor, troca):
        linhas = con.execute(f"select * from {tabela} where {chave}=?", (valor,)).fetchall()
        for linha in linhas:
            d = dict(linha)
            d.pop("Controle", None)
            d.update(troca)
            nomes = ",".join(d)
            con.execute(f"insert into {tabela} ({nomes}) values ({','.join('?' * len(d))})",
                        list(d.values()))

    copia("tabest3a", "Controle", modelo, {"nota": None, "NumCF": None, "DataNota": None,
                                           "TipoDoc": None, "Cancelada": None})
    novo = con.execute("select max(Controle) from tabest3a").fetchone()[0]
    copia("tabest3b", "lkest3a", modelo, {"lkest3a": novo})
    copia("tabest3r", "LkEst3a", modelo, {"LkEst3a": novo})
    con.commit()
    con.close()
    return novo


def cfes_no_simulador(dados):
    for raiz, _, arquivos in os.walk(dados):
        if "estado.ini" in arquivos:
            texto = open(os.path.join(raiz, "estado.ini"), encoding="utf-8").read()
            m = re.search(r"proximoNCFe\s*=\s*(\d+)", texto)
            if m:
                return int(m.group(1)) - 1, raiz
    return 0, None


def main():
    a = argparse.ArgumentParser()
    a.add_argument("--rodadas", type=int, default=40)
    a.add_argument("--atraso-ms", type=int, default=300)
    a.add_argument("--build", default="build")
    args = a.parse_args()
    dados = tempfile.mkdtemp(prefix="sonda-interrupcao-")
    env = dict(os.environ, VELDAR_DADOS=dados)
    env.pop("QT_QPA_PLATFORM", None)  # with a platform forced the program would ask on screen
    subprocess.run([f"{args.build}/loja-demo", "--motor", "sqlite", "--produtos", "50"],
                   env=env, check=True, capture_output=True)
    banco = os.path.join(dados, "loja-demo.sqlite")
    out = subprocess.run([f"{args.build}/loja-demo", "--proximo-pedido"], env=env, check=True,
                         capture_output=True, text=True).stdout.split()
    modelo, admin = int(out[0]), out[1]
    falhas = 0
    mortas = 0
    for rodada in range(args.rodadas):
        pedido = copia_pedido(banco, modelo)
        antes, pasta_sat = cfes_no_simulador(dados)
        if pasta_sat:
            with open(os.path.join(pasta_sat, "falhas.ini"), "w") as f:
                f.write(f"atrasoMs={args.atraso_ms}\nfuncoes=EnviarDadosVenda\nvezes=1\n")
        p = subprocess.Popen([f"{args.build}/emissor", str(pedido), admin, "3"], env=env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(random.uniform(0.05, 0.05 + 2 * args.atraso_ms / 1000))
        if p.poll() is None:
            p.send_signal(signal.SIGKILL)
            mortas += 1
        p.wait()
        if pasta_sat and os.path.exists(os.path.join(pasta_sat, "falhas.ini")):
            os.remove(os.path.join(pasta_sat, "falhas.ini"))
        segunda = subprocess.run([f"{args.build}/emissor", str(pedido), admin, "3"], env=env,
                                 capture_output=True, text=True)
        depois, _ = cfes_no_simulador(dados)
        con = sqlite3.connect(banco)
        emitidos = con.execute("select count(*) from TabCFe where LkEst3a=? and Emitido is not null",
                               (pedido,)).fetchone()[0]
        marcado = con.execute("select count(*) from tabest3a where controle=? and nota>0",
                              (pedido,)).fetchone()[0]
        con.close()
        ok = depois - antes == 1 and emitidos == 1 and marcado == 1
        if not ok:
            falhas += 1
            print(f"rodada {rodada}: pedido {pedido}: {depois - antes} CF-e no SAT, {emitidos} "
                  f"emitido(s) em TabCFe, pedido marcado={marcado}; segunda execução: "
                  f"{segunda.returncode} {segunda.stdout.strip()[-200:]} {segunda.stderr.strip()[-200:]}")
    print(f"{args.rodadas} rodadas, {mortas} processos mortos com SIGKILL, {falhas} falhas "
          f"(pasta de dados: {dados})")
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
