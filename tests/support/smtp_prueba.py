#!/usr/bin/python3
"""A local SMTP server for the tests and the demo (aiosmtpd), on 127.0.0.1 only.

    smtp_prueba.py --port N --dir OUT [--cert C --key K] [--user U --password P] [--demora-datos S]

With --cert/--key it offers STARTTLS and requires it; without them it speaks plain SMTP only.
With --user, AUTH (LOGIN or PLAIN) must match. Each message is saved as OUT/NNN.eml together
with OUT/NNN.env (MAIL FROM and RCPT TO lines). With --demora-datos, the reply to the message data
comes S seconds after the message was saved. Prints "LISTO" once it answers.
"""
import argparse
import asyncio
import os
import signal
import ssl
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class Guarda:
    def __init__(self, carpeta, demora):
        self.carpeta = carpeta
        self.demora = demora
        self.cuenta = 0
        self.candado = threading.Lock()

    async def handle_DATA(self, server, session, envelope):
        with self.candado:
            self.cuenta += 1
            base = os.path.join(self.carpeta, "%03d" % self.cuenta)
        with open(base + ".env", "w", encoding="utf-8") as f:
            f.write("FROM %s\n" % envelope.mail_from)
            for r in envelope.rcpt_tos:
                f.write("TO %s\n" % r)
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        if self.demora:
            await asyncio.sleep(self.demora)
        return "250 OK"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--dir", required=True)
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--user")
    p.add_argument("--password")
    p.add_argument("--demora-datos", type=float, default=0)
    a = p.parse_args()
    os.makedirs(a.dir, exist_ok=True)

    def autentica(server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and a.user is not None \
            and auth_data.login.decode() == a.user and auth_data.password.decode() == a.password
        return AuthResult(success=ok, handled=False)

    tls = None
    if a.cert:
        tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        tls.load_cert_chain(a.cert, a.key)
    controlador = Controller(
        Guarda(a.dir, a.demora_datos), hostname="127.0.0.1", port=a.port,
        tls_context=tls, require_starttls=tls is not None,
        authenticator=autentica if a.user else None,
        auth_require_tls=tls is not None, auth_required=False)
    controlador.start()
    print("LISTO", flush=True)
    detener = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: detener.set())
    signal.signal(signal.SIGINT, lambda *_: detener.set())
    detener.wait()
    controlador.stop()


if __name__ == "__main__":
    main()
