#!/usr/bin/env python3
"""How the web server serves a logged-in operator while hostile clients hold
connections, and how fast its log grows while it refuses them.

    bench/web_server_hostile.py BUILD_DIR [--seconds N]

Run as root: the script runs itself again in a network namespace of its own
(unshare -n), whose loopback carries 10.213.0.1-20 beside 127.0.0.1, so that
peers other than the loopback exist without touching the machine's network.
BUILD_DIR is a Release build, configured and built as bench/web_server_load.py
does (the browser tests' fake server: the real pages over HTTPS, the backend's
answers from files). The fake server runs under the PAM wrapper with a
password file of its own, so that a password login can be timed, and writes
its log at the installer's most verbose level.

For each case, held for N seconds (default 20), the seconds a logged-in fetch
of /summary.html takes from another address (10.213.0.9) and through the
loopback (median and worst of one fetch a second), and whether a password
login succeeds:
  - nothing held;
  - (a) 16 slow-body POSTs from each of 8 addresses (10.213.0.1-8), each
    announcing Content-Length: 1000000 and sending one byte every 4 s,
    renewed as the server closes them;
  - (b) 300 idle connections from the loopback (connected, nothing sent),
    renewed as the server closes them;
  - (c) cookie-less GET / requests from one address (10.213.0.10) on 8
    kept-alive connections, paced to 1,000 a second at most (the rate reached
    is shown).
And the bytes the log grew by in a minute's rate while one address
(10.213.0.11) holds its most connections and reconnects as fast as it is
refused.

Goals: every fetch within 1 s in every case; the password login succeeds
during (c); the log grows by less than 10 KB a minute during the refusals.
"""
import argparse
import http.client
import os
import pwd
import socket
import ssl
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_server_load as load  # noqa: E402

PEERS = ["10.213.0.%d" % i for i in range(1, 21)]
OPERATOR = "10.213.0.9"
FLOODER = "10.213.0.10"
REFUSED = "10.213.0.11"
PASSWORD = "bench-pass"
PAM_WRAPPER = "/usr/lib/x86_64-linux-gnu/libpam_wrapper.so"
PAM_MATRIX = "/usr/lib/x86_64-linux-gnu/pam_wrapper/pam_matrix.so"
MARK = "WEB_SERVER_HOSTILE_INSIDE"


def enter_namespace():
    if os.environ.get(MARK):
        subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
        for peer in PEERS:
            subprocess.run(["ip", "addr", "add", peer + "/32", "dev", "lo"], check=True)
        return
    if os.geteuid() != 0:
        sys.exit("run as root: the benchmark makes a network namespace of its own")
    os.execvpe("unshare", ["unshare", "-n", sys.executable] + sys.argv, dict(os.environ, **{MARK: "1"}))


def start_server(program, work):
    """The fake server under the PAM wrapper; (process, port, log path)."""
    services = os.path.join(work, "pam")
    os.mkdir(services)
    passdb = os.path.join(work, "passdb")
    user = pwd.getpwuid(os.geteuid()).pw_name
    with open(passdb, "w") as out:
        for service in ("common-auth", "system-auth", "other"):
            out.write("%s:%s:%s\n" % (user, PASSWORD, service))
    for service in ("common-auth", "system-auth", "other"):
        with open(os.path.join(services, service), "w") as out:
            module = "%s passdb=%s" % (PAM_MATRIX, passdb)
            out.write("auth required %s\naccount required %s\n" % (module, module))
    log = os.path.join(work, "server.log")
    os.environ.update({"LD_PRELOAD": PAM_WRAPPER, "PAM_WRAPPER": "1", "PAM_WRAPPER_SERVICE_DIR": services,
                       "FAKE_SERVER_LOG": log})
    try:
        server, port = load.start_server(program, work)
    finally:
        for name in ("LD_PRELOAD", "PAM_WRAPPER", "PAM_WRAPPER_SERVICE_DIR", "FAKE_SERVER_LOG"):
            os.environ.pop(name, None)
    return server, port, log, user


def connection(port, source=None, timeout=10.0):
    return http.client.HTTPSConnection("127.0.0.1", port, timeout=timeout, context=load.tls_context(),
                                       source_address=(source, 0) if source else None)


def timed_page(port, cookie, source):
    start = time.monotonic()
    conn = connection(port, source, 10.0)
    try:
        conn.request("GET", load.PAGE, headers={"Cookie": cookie})
        response = conn.getresponse()
        response.read()
        ok = response.status == 200
    except (OSError, http.client.HTTPException):
        ok = False
    finally:
        conn.close()
    return time.monotonic() - start if ok else None


def password_login(port, user, source=OPERATOR):
    """Whether a password login from `source` is taken: the login page, then its form."""
    conn = connection(port, source, 20.0)
    try:
        conn.request("GET", "/")
        response = conn.getresponse()
        response.read()
        cookie = (response.getheader("Set-Cookie") or "").split(";")[0]
        form = urllib.parse.urlencode({"login": user, "password": PASSWORD})
        conn.request("POST", "/", body=form, headers={"Cookie": cookie,
                                                      "Content-Type": "application/x-www-form-urlencoded"})
        response = conn.getresponse()
        body = response.read().decode("utf-8", "replace")
        new_cookie = (response.getheader("Set-Cookie") or "").split(";")[0]
        return response.status == 200 and new_cookie and new_cookie != cookie and 'name="password"' not in body
    except (OSError, http.client.HTTPException):
        return False
    finally:
        conn.close()


class Attack:
    def __init__(self):
        self.stopping = threading.Event()
        self.threads = []
        self.count = 0
        self.lock = threading.Lock()

    def spawn(self, target, *args):
        thread = threading.Thread(target=target, args=args, daemon=True)
        thread.start()
        self.threads.append(thread)

    def counted(self, n=1):
        with self.lock:
            self.count += n

    def stop(self):
        self.stopping.set()
        for thread in self.threads:
            thread.join(10)


def slow_bodies(port):
    """(a): 16 from each of 8 addresses, one byte every 4 s, renewed."""
    attack = Attack()

    def one(source):
        while not attack.stopping.is_set():
            try:
                raw = socket.create_connection(("127.0.0.1", port), timeout=10, source_address=(source, 0))
                with load.tls_context().wrap_socket(raw) as conn:
                    conn.sendall(b"POST /summary.html HTTP/1.1\r\nHost: h\r\nContent-Length: 1000000\r\n"
                                 b"Content-Type: application/x-www-form-urlencoded\r\n\r\n")
                    while not attack.stopping.wait(4):
                        conn.sendall(b"a")
            except OSError:
                attack.counted()
                attack.stopping.wait(0.05)

    for peer in PEERS[:8]:
        for _ in range(16):
            attack.spawn(one, peer)
    return attack


def idle_loopback(port, count=300, keepers=10):
    """(b): connected and silent, renewed as the server closes them; several
    keepers, so that a connection waiting for its SYN to be taken does not hold
    up the others."""
    attack = Attack()
    count //= keepers

    def keeper():
        sockets = []
        while not attack.stopping.is_set():
            while len(sockets) < count and not attack.stopping.is_set():
                try:
                    sockets.append(socket.create_connection(("127.0.0.1", port), timeout=5))
                except OSError:
                    attack.stopping.wait(0.05)
            alive = []
            for s in sockets:
                s.setblocking(False)
                try:
                    closed = s.recv(1) == b""
                except BlockingIOError:
                    closed = False
                except OSError:
                    closed = True
                if closed:
                    s.close()
                    attack.counted()
                else:
                    alive.append(s)
            sockets = alive
            attack.stopping.wait(0.1)
        for s in sockets:
            s.close()

    for _ in range(keepers):
        attack.spawn(keeper)
    return attack


def cookie_less_flood(port, rate=1000, connections=8):
    """(c): GET / without a cookie from one address, paced to `rate` a second."""
    attack = Attack()
    interval = connections / float(rate)

    def one():
        conn = None
        next_at = time.monotonic()
        while not attack.stopping.is_set():
            try:
                if conn is None:
                    conn = connection(port, FLOODER, 5.0)
                conn.request("GET", "/")
                response = conn.getresponse()
                response.read()
                attack.counted()
            except (OSError, http.client.HTTPException):
                if conn:
                    conn.close()
                conn = None
            next_at += interval
            pause = next_at - time.monotonic()
            if pause > 0:
                time.sleep(pause)
            else:
                next_at = time.monotonic()
        if conn:
            conn.close()

    for _ in range(connections):
        attack.spawn(one)
    return attack


def refusal_flood(port, seconds, log):
    """Bytes a minute the log grows while one address is refused as fast as it reconnects."""
    held = []
    for _ in range(16):
        raw = socket.create_connection(("127.0.0.1", port), source_address=(REFUSED, 0))
        held.append(load.tls_context().wrap_socket(raw))
    time.sleep(0.5)
    before = os.path.getsize(log)
    refused = 0
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            raw = socket.create_connection(("127.0.0.1", port), timeout=5, source_address=(REFUSED, 0))
            try:
                load.tls_context().wrap_socket(raw).close()
            except OSError:
                refused += 1
            raw.close()
        except OSError:
            refused += 1
    grown = os.path.getsize(log) - before
    for s in held:
        s.close()
    return grown * 60.0 / seconds, refused


def measure(port, cookie, seconds, user, with_login):
    peer, loop = [], []
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        started = time.monotonic()
        peer.append(timed_page(port, cookie, OPERATOR))
        loop.append(timed_page(port, cookie, None))
        time.sleep(max(0.0, 1.0 - (time.monotonic() - started)))
    login = password_login(port, user) if with_login else None
    return peer, loop, login


def shown(times):
    failed = sum(1 for t in times if t is None)
    done = [t for t in times if t is not None]
    if not done:
        return "all %d failed" % failed
    text = "%.3f / %.3f" % (statistics.median(done), max(done))
    return text + (" (%d failed)" % failed if failed else "")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build_dir")
    parser.add_argument("--seconds", type=int, default=20, help="how long each case is held")
    args = parser.parse_args()
    enter_namespace()
    program = load.build(os.path.abspath(args.build_dir))
    with tempfile.TemporaryDirectory(prefix="web-hostile.") as work:
        server, port, log, user = start_server(program, work)
        try:
            cookie = load.log_in(port)
            print("%-42s %-22s %-22s %s" % ("case", "peer s (median/worst)", "loopback s", "password login"))
            goals = []
            for label, start, with_login in (
                    ("nothing held", None, True),
                    ("(a) slow-body POSTs, 8 x 16", lambda: slow_bodies(port), False),
                    ("(b) 300 idle loopback connections", lambda: idle_loopback(port), False),
                    ("(c) cookie-less requests, one address", lambda: cookie_less_flood(port), True)):
                attack = start() if start else None
                if attack:
                    time.sleep(2)
                began = time.monotonic()
                peer, loop, login = measure(port, cookie, args.seconds, user, with_login)
                if attack:
                    count = attack.count
                    attack.stop()
                    if label.startswith("(c)"):
                        label += " (%d/s)" % (count / (time.monotonic() - began + 2))
                print("%-42s %-22s %-22s %s" % (label, shown(peer), shown(loop),
                                                "-" if login is None else ("yes" if login else "NO")), flush=True)
                goals.append(all(t is not None and t < 1.0 for t in peer + loop) and login is not False)
                time.sleep(6)  # what the attack left behind goes
            growth, refused = refusal_flood(port, min(args.seconds, 30), log)
            print("\nlog growth while one address is refused: %.0f bytes a minute (%d refusals)" % (growth, refused))
        finally:
            load.stop(server)
    met = lambda ok: "met" if ok else "not met"
    print("\ngoal: every fetch within 1 s in every case and the login taken: %s" % met(all(goals)))
    print("goal: log under 10 KB a minute during the refusals: %s" % met(growth < 10 * 1024))


if __name__ == "__main__":
    main()
