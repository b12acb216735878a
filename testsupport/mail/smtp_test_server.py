"""An SMTP server for the tests, on 127.0.0.1 at a free port.

Prints "READY <port>" once it accepts connections and runs until its standard
input closes. Every message is stored in the output folder as msg-N.eml (the
bytes received) with msg-N.rcpt (the envelope recipients, one a line); every
STARTTLS, AUTH and MAIL command received is appended to commands.log.

Modes: starttls (STARTTLS required, then AUTH LOGIN required), tls (TLS from
the first byte, AUTH required), plain (no TLS, no AUTH), plain-auth (no TLS,
AUTH offered and required in the clear).
"""

import argparse
import json
import os
import socket
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mail_decode import decode  # noqa: E402


def listening_socket():
    """A socket bound to a free port of 127.0.0.1, listening: the server is
    given it, so that no other program can take the port in between."""
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    s.listen(8)
    return s


class Store:
    def __init__(self, folder):
        self.folder = folder
        self.lock = threading.Lock()
        self.count = 0

    def log(self, line):
        with self.lock, open(os.path.join(self.folder, "commands.log"), "a") as f:
            f.write(line + "\n")

    async def handle_DATA(self, server, session, envelope):
        with self.lock:
            self.count += 1
            base = os.path.join(self.folder, "msg-%d" % self.count)
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        with open(base + ".rcpt", "w") as f:
            f.write("\n".join(envelope.rcpt_tos) + "\n")
        with open(base + ".json", "w") as f:
            json.dump(decode(envelope.original_content or envelope.content), f)
        return "250 Message accepted"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--mode", required=True, choices=["starttls", "tls", "plain", "plain-auth"])
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--user", default="")
    p.add_argument("--password", default="")
    p.add_argument("--out", required=True)
    a = p.parse_args()

    store = Store(a.out)

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = auth_data.login.decode() == a.user and auth_data.password.decode() == a.password
        return AuthResult(success=ok, handled=False)

    class LoggingSMTP(SMTP):
        async def smtp_STARTTLS(self, arg):
            store.log("STARTTLS")
            return await super().smtp_STARTTLS(arg)

        async def smtp_AUTH(self, arg):
            store.log("AUTH " + (arg.split()[0] if arg else ""))
            return await super().smtp_AUTH(arg)

        async def smtp_MAIL(self, arg):
            store.log("MAIL")
            return await super().smtp_MAIL(arg)

    listener = listening_socket()

    class LoggingController(Controller):
        def factory(self):
            return LoggingSMTP(self.handler, **self.SMTP_kwargs)

        def _create_server(self):
            return self.loop.create_server(self._factory_invoker, sock=listener, ssl=self.ssl_context)

    context = None
    if a.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(a.cert, a.key)

    kwargs = {}
    implicit = None
    if a.mode == "starttls":
        kwargs = dict(tls_context=context, require_starttls=True, auth_required=True, auth_require_tls=True,
                      authenticator=authenticator)
    elif a.mode == "tls":
        implicit = context
        kwargs = dict(auth_required=True, auth_require_tls=False, authenticator=authenticator)
    elif a.mode == "plain-auth":
        kwargs = dict(auth_required=True, auth_require_tls=False, authenticator=authenticator)

    port = listener.getsockname()[1]
    # The server is waited for until it answers, however slowly a busy machine
    # starts it (the controller's own wait gives up after a few seconds).
    controller = LoggingController(store, hostname="127.0.0.1", port=port, ssl_context=implicit, ready_timeout=120,
                                   **kwargs)
    controller.start()
    print("READY %d" % port, flush=True)
    try:
        sys.stdin.read()
    finally:
        controller.stop()


if __name__ == "__main__":
    main()
