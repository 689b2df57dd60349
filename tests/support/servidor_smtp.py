#!/usr/bin/python3
"""A loopback SMTP server for the e-mail tests (aiosmtpd).

Each message received is saved as <n>.eml in --saida, with <n>.json beside it: the envelope
and what Python's email package reads from it (the subject and attachment names decoded); each
attachment's decoded bytes go to <n>.parte<i>, named in the JSON as "salvo".
Prints "PORTA <n>" once it listens; stops when its standard input closes.
"""
import argparse
import asyncio
import json
import os
import socket
import ssl
import sys
from email import policy
from email.parser import BytesParser

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def porta_livre():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Guarda:
    def __init__(self, saida):
        self.saida = saida
        self.n = 0

    async def handle_DATA(self, server, session, envelope):
        self.n += 1
        base = os.path.join(self.saida, str(self.n))
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content)
        msg = BytesParser(policy=policy.default).parsebytes(envelope.original_content)
        partes = []
        for parte in msg.walk():
            if parte.is_multipart():
                continue
            item = {"tipo": parte.get_content_type(), "arquivo": parte.get_filename()}
            dados = parte.get_payload(decode=True) or b""
            if parte.get_content_maintype() == "text":
                item["texto"] = dados.decode(parte.get_content_charset() or "ascii")
            else:
                item["tamanho"] = len(dados)
                item["salvo"] = "%s.parte%d" % (base, len(partes))
                with open(item["salvo"], "wb") as f:
                    f.write(dados)
            partes.append(item)
        resumo = {
            "de": envelope.mail_from,
            "para": envelope.rcpt_tos,
            "assunto": str(msg["subject"]),
            "cabecalho_de": str(msg["from"]),
            "autenticado": session.authenticated,
            "partes": partes,
        }
        with open(base + ".json.tmp", "w", encoding="utf-8") as f:
            json.dump(resumo, f, ensure_ascii=False)
        os.replace(base + ".json.tmp", base + ".json")
        return "250 OK"


class SMTPQueCai(SMTP):
    """Accepts DATA, reads a little of the message and drops the connection."""

    async def smtp_DATA(self, arg):
        await self.push("354 End data with <CR><LF>.<CR><LF>")
        await self._reader.readuntil(b"\r\n")
        self.transport.abort()


class Servidor(Controller):
    def __init__(self, *a, cai=False, **k):
        self.cai = cai
        super().__init__(*a, **k)

    def factory(self):
        classe = SMTPQueCai if self.cai else SMTP
        return classe(self.handler, **self.SMTP_kwargs)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--modo", choices=["simples", "starttls", "implicito"], required=True)
    p.add_argument("--cert")
    p.add_argument("--chave")
    p.add_argument("--usuario")
    p.add_argument("--senha")
    p.add_argument("--cai", action="store_true")
    p.add_argument("--saida", required=True)
    a = p.parse_args()

    contexto = None
    if a.modo != "simples":
        contexto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        contexto.minimum_version = ssl.TLSVersion.TLSv1_2
        contexto.load_cert_chain(a.cert, a.chave)

    def autentica(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == a.usuario
              and auth_data.password.decode() == a.senha)
        return AuthResult(success=ok, handled=False)  # a refusal answers 535

    # A fixed name: the default would look the machine up in the name service.
    k = {"hostname": "127.0.0.1", "port": porta_livre(), "cai": a.cai,
         "server_hostname": "smtp.teste"}
    smtp = {}
    if a.usuario:
        smtp.update(authenticator=autentica, auth_required=True,
                    auth_require_tls=a.modo == "starttls")
    if a.modo == "starttls":
        smtp.update(tls_context=contexto, require_starttls=True)
    elif a.modo == "implicito":
        k["ssl_context"] = contexto
    servidor = Servidor(Guarda(a.saida), **k, **smtp)
    servidor.start()
    print("PORTA %d" % servidor.port, flush=True)
    sys.stdin.read()
    servidor.stop()


if __name__ == "__main__":
    main()
