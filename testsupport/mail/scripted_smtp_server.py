"""A plain-socket SMTP server for the tests that need a server misbehaving.

Listens on 127.0.0.1 at a free port, prints "READY <port>" and runs until its
standard input closes, serving every connection with the script given as
JSON in --script:

  stall          the stage at which it stops answering (reading on until the
                 client hangs up): greeting, ehlo, starttls, auth, mail,
                 rcpt, data, end (after the whole message, which it keeps),
                 quit
  drop           "data": the link closed inside DATA, the message not kept
  refuse         {address: [reply lines]}: the reply to RCPT of the address
  refuse_once    refuse each address of "refuse" on its first RCPT only
  smtputf8       SMTPUTF8 offered in the EHLO reply
  tls            STARTTLS offered (with --cert and --key), then AUTH
  auth           the mechanisms AUTH offers once the link is protected
                 (LOGIN and PLAIN are served; default ["LOGIN"])
  auth_in_clear  AUTH offered on a link that is not protected too
  user, password the credentials AUTH accepts
  mail_reply     [reply lines] to MAIL
  close_after_end the link closed right after the reply to the message's end
  read_rate      bytes a second it reads of the message (0: as they come)
  end_reply      [reply lines] to the end of the message

Output folder: msg-N.eml, msg-N.rcpt and msg-N.json as the other test server
writes them (a message is kept before its end is answered), commands.log
with every command line (AUTH without its arguments), events.log with
"STALLED <stage>" and "DROPPED".
"""

import argparse
import base64
import json
import os
import socket
import ssl
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mail_decode import decode  # noqa: E402


class Store:
    def __init__(self, folder):
        self.folder = folder
        self.lock = threading.Lock()
        self.count = 0
        self.refused = set()

    def append(self, name, line):
        with self.lock, open(os.path.join(self.folder, name), "a", encoding="utf-8") as f:
            f.write(line + "\n")

    def keep(self, raw, rcpt):
        with self.lock:
            self.count += 1
            base = os.path.join(self.folder, "msg-%d" % self.count)
        with open(base + ".eml", "wb") as f:
            f.write(raw)
        with open(base + ".json", "w") as f:
            json.dump(decode(raw), f)
        # The recipients last: the reader takes a message once both exist.
        with open(base + ".rcpt", "w", encoding="utf-8") as f:
            f.write("\n".join(rcpt) + "\n")


class Stalled(Exception):
    pass


class Connection:
    def __init__(self, sock, script, store, context):
        self.sock = sock
        self.script = script
        self.store = store
        self.context = context
        self.pending = b""
        self.secured = False

    def say(self, lines):
        self.sock.sendall("".join(line + "\r\n" for line in lines).encode("utf-8"))

    def reply(self, code, texts):
        self.say(["%s%s%s" % (code, " " if i == len(texts) - 1 else "-", t) for i, t in enumerate(texts)])

    def stall(self, stage):
        if self.script.get("stall") != stage:
            return
        self.store.append("events.log", "STALLED " + stage)
        try:
            while self.sock.recv(65536):
                pass
        except OSError:
            pass
        raise Stalled()

    def fill(self, limit=65536):
        chunk = self.sock.recv(limit)
        if not chunk:
            raise EOFError()
        self.pending += chunk

    def line(self):
        while b"\r\n" not in self.pending:
            self.fill()
        line, self.pending = self.pending.split(b"\r\n", 1)
        return line.decode("utf-8", "replace")

    def message(self):
        rate = int(self.script.get("read_rate", 0))
        while b"\r\n.\r\n" not in b"\r\n" + self.pending:
            if self.script.get("drop") == "data":
                if len(self.pending) > 200:
                    self.store.append("events.log", "DROPPED")
                    raise EOFError()
                self.fill(100)
            elif rate:
                step = max(1, rate // 10)
                self.fill(step)
                time.sleep(step / rate)
            else:
                self.fill()
        data = b"\r\n" + self.pending
        end = data.index(b"\r\n.\r\n")
        self.pending = data[end + 5:]
        lines = data[2:end + 2].split(b"\r\n")[:-1]
        return b"".join((l[1:] if l.startswith(b"..") else l) + b"\r\n" for l in lines)

    def run(self):
        s = self.script
        self.stall("greeting")
        self.reply(220, ["127.0.0.1 ESMTP prova"])
        rcpt = []
        while True:
            line = self.line()
            verb = line.split(" ", 1)[0].upper()
            self.store.append("commands.log", ("AUTH " + line.split(" ")[1]) if verb == "AUTH" else line)
            if verb in ("EHLO", "HELO"):
                self.stall("ehlo")
                offers = ["127.0.0.1"]
                if s.get("tls") and not self.secured:
                    offers.append("STARTTLS")
                if (s.get("tls") and self.secured) or s.get("auth_in_clear"):
                    offers.append(" ".join(["AUTH"] + s.get("auth", ["LOGIN"])))
                if s.get("smtputf8"):
                    offers.append("SMTPUTF8")
                offers.append("8BITMIME")
                self.reply(250, offers)
            elif verb == "STARTTLS":
                self.stall("starttls")
                self.reply(220, ["2.0.0 Pronto per TLS"])
                self.sock = self.context.wrap_socket(self.sock, server_side=True)
                self.secured, self.pending = True, b""
            elif verb == "AUTH" and line.split(" ")[1].upper() == "PLAIN":
                parts = line.split(" ")
                response = parts[2] if len(parts) > 2 else None
                if response is None:
                    self.reply(334, [""])
                    response = self.line()
                self.stall("auth")
                fields = base64.b64decode(response).decode().split("\0")
                ok = fields[1:] == [s.get("user", ""), s.get("password", "")]
                self.reply(235, ["2.7.0 Autenticato"]) if ok else self.reply(535, ["5.7.8 Credenziali errate"])
            elif verb == "AUTH":
                parts = line.split(" ")
                user = parts[2] if len(parts) > 2 else None
                if user is None:
                    self.reply(334, ["VXNlcm5hbWU6"])
                    user = self.line()
                self.reply(334, ["UGFzc3dvcmQ6"])
                password = self.line()
                self.stall("auth")
                ok = (base64.b64decode(user).decode() == s.get("user", "")
                      and base64.b64decode(password).decode() == s.get("password", ""))
                self.reply(235, ["2.7.0 Autenticato"]) if ok else self.reply(535, ["5.7.8 Credenziali errate"])
            elif verb == "MAIL":
                self.stall("mail")
                rcpt = []
                self.say(s.get("mail_reply", ["250 2.1.0 Ok"]))
            elif verb == "RCPT":
                self.stall("rcpt")
                address = line[line.index("<") + 1:line.rindex(">")]
                refusal = s.get("refuse", {}).get(address)
                if refusal and not (s.get("refuse_once") and address in self.store.refused):
                    self.store.refused.add(address)
                    self.say(refusal)
                else:
                    rcpt.append(address)
                    self.reply(250, ["2.1.5 Ok"])
            elif verb == "DATA":
                self.stall("data")
                self.reply(354, ["Terminare con <CR><LF>.<CR><LF>"])
                raw = self.message()
                self.store.keep(raw, rcpt)
                self.stall("end")
                self.say(s.get("end_reply", ["250 2.0.0 Ok: in coda"]))
                if s.get("close_after_end"):
                    return
            elif verb == "QUIT":
                self.stall("quit")
                self.reply(221, ["2.0.0 Arrivederci"])
                return
            else:
                self.reply(250, ["2.0.0 Ok"])


def serve(conn, script, store, context):
    try:
        Connection(conn, script, store, context).run()
    except (EOFError, Stalled, OSError, ValueError):
        pass
    finally:
        try:
            conn.close()
        except OSError:
            pass


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--script", default="{}")
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--out", required=True)
    a = p.parse_args()
    script = json.loads(a.script)
    store = Store(a.out)
    context = None
    if a.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(a.cert, a.key)

    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    if script.get("read_rate"):
        # A small window, so that a slow reader slows the writer.
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)

    def accept():
        while True:
            try:
                conn, _ = listener.accept()
            except OSError:
                return
            threading.Thread(target=serve, args=(conn, script, store, context), daemon=True).start()

    threading.Thread(target=accept, daemon=True).start()
    print("READY %d" % listener.getsockname()[1], flush=True)
    sys.stdin.read()
    listener.close()


if __name__ == "__main__":
    main()
