"""What the probes share: a throwaway demo store on SQLite, fresh orders copied from a stored one,
the SAT simulator's counters and its fault file."""
import os, re, sqlite3, subprocess, tempfile


class Loja:
    def __init__(self, build, dados=None):
        self.build = build
        self.dados = dados or tempfile.mkdtemp(prefix="sonda-")
        self.env = dict(os.environ, VELDAR_DADOS=self.dados)
        self.env.pop("QT_QPA_PLATFORM", None)  # with a platform forced the program would ask on screen
        subprocess.run([f"{build}/loja-demo", "--motor", "sqlite", "--produtos", "50"],
                       env=self.env, check=True, capture_output=True)
        self.banco = os.path.join(self.dados, "loja-demo.sqlite")
        out = subprocess.run([f"{build}/loja-demo", "--proximo-pedido"], env=self.env, check=True,
                             capture_output=True, text=True).stdout.split()
        self.modelo, self.admin = int(out[0]), out[1]

    def novo_pedido(self):
        """A fresh order awaiting emission: a copy of the model with its items and payments."""
        con = sqlite3.connect(self.banco)
        con.row_factory = sqlite3.Row

        def copia(tabela, chave, valor, troca):
            for linha in con.execute(f"select * from {tabela} where {chave}=?", (valor,)).fetchall():
                d = dict(linha)
                d.pop("Controle", None)
                d.update(troca)
                con.execute(f"insert into {tabela} ({','.join(d)}) values ({','.join('?' * len(d))})",
                            list(d.values()))

        copia("tabest3a", "Controle", self.modelo, {"nota": None, "NumCF": None, "DataNota": None,
                                                    "TipoDoc": None, "Cancelada": None})
        novo = con.execute("select max(Controle) from tabest3a").fetchone()[0]
        copia("tabest3b", "lkest3a", self.modelo, {"lkest3a": novo})
        copia("tabest3r", "LkEst3a", self.modelo, {"LkEst3a": novo})
        con.commit()
        con.close()
        return novo

    def emissor(self, pedido, **kw):
        return subprocess.run([f"{self.build}/emissor", str(pedido), self.admin, "3"], env=self.env,
                              capture_output=True, text=True, **kw)

    def pasta_sat(self):
        for raiz, _, arquivos in os.walk(self.dados):
            if "estado.ini" in arquivos:
                return raiz
        return None

    def estado_sat(self):
        pasta = self.pasta_sat()
        return open(os.path.join(pasta, "estado.ini"), encoding="utf-8").read() if pasta else ""

    def cfes_no_simulador(self):
        m = re.search(r"proximoNCFe\s*=\s*(\d+)", self.estado_sat())
        return int(m.group(1)) - 1 if m else 0

    def define_falhas(self, texto):
        pasta = self.pasta_sat()
        if pasta:
            with open(os.path.join(pasta, "falhas.ini"), "w") as f:
                f.write(texto)

    def limpa_falhas(self):
        pasta = self.pasta_sat()
        if pasta and os.path.exists(os.path.join(pasta, "falhas.ini")):
            os.remove(os.path.join(pasta, "falhas.ini"))

    def consulta(self, sql, *args):
        con = sqlite3.connect(self.banco, timeout=30)
        try:
            return con.execute(sql, args).fetchone()
        finally:
            con.close()
