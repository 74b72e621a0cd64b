#!/usr/bin/python3
"""Starts this machine's own programs for tests that run under wine, which cannot start a Linux
program themselves: the mail server, the test CA's script. On 127.0.0.1 only.

    lanzador_nativo.py       prints its port, then serves until killed

Each connection sends one line, the program and its arguments as a JSON list; arguments that are
Windows paths (C:/..., Z:\\...) become the Linux paths wine maps them to. The program's output
comes back on the connection as it is written, then a last line "@@FIN <exit code>". A connection
closed by the test ends its program.
"""
import json
import os
import re
import signal
import socket
import subprocess
import threading

PREFIJO = os.environ.get("WINEPREFIX", os.path.expanduser("~/.wine"))
UNIDAD = re.compile(r"^([A-Za-z]):[\\/]")


def ruta_linux(argumento):
    m = UNIDAD.match(argumento)
    if not m:
        return argumento
    resto = argumento[3:].replace("\\", "/")
    unidad = m.group(1).lower()
    if unidad == "z":
        return "/" + resto
    return os.path.join(PREFIJO, "drive_" + unidad, resto)


def atiende(conexion):
    with conexion:
        archivo = conexion.makefile("rb")
        argv = [ruta_linux(a) for a in json.loads(archivo.readline().decode("utf-8"))]
        proceso = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                   start_new_session=True)

        def vigila():
            # The test hung up: its program goes with it.
            try:
                while conexion.recv(1024):
                    pass
            except OSError:
                pass
            if proceso.poll() is None:
                os.killpg(proceso.pid, signal.SIGTERM)

        threading.Thread(target=vigila, daemon=True).start()
        try:
            for bloque in iter(lambda: proceso.stdout.read1(4096), b""):
                conexion.sendall(bloque)
            conexion.sendall(b"\n@@FIN %d\n" % proceso.wait())
        except OSError:
            pass
        finally:
            if proceso.poll() is None:
                os.killpg(proceso.pid, signal.SIGTERM)
                proceso.wait()


def main():
    servidor = socket.socket()
    servidor.bind(("127.0.0.1", 0))
    servidor.listen(16)
    print(servidor.getsockname()[1], flush=True)
    while True:
        conexion, _ = servidor.accept()
        threading.Thread(target=atiende, args=(conexion,), daemon=True).start()


if __name__ == "__main__":
    main()
