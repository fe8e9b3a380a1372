#!/usr/bin/env python3
"""How the web server serves a logged-in operator while hostile clients hold
connections, and how fast its log grows while it refuses them.

    bench/web_server_hostile.py BUILD_DIR [--seconds N] [--cases A,B] [--static-baseline R]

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

Then, each on a fresh server, the floods running in a process of their own so
that the timing client keeps its interpreter to itself:
  - no-length: 130 loopback connections send `POST /` without Content-Length
    or chunked coding, then a byte every 4 s (renewed when closed); goal: a
    logged-in page within 3 s, from 10.213.0.9 and through the loopback;
  - relay: 300 renewed idle loopback connections while the operator comes
    through a relay on the loopback that delays every chunk by 75 ms each way
    (an ssh tunnel); goal: 19 of 20 pages within 2 s. Then, under the mixed
    flood (those idle connections, (a) and (c) together), an operator from
    another address (10.213.0.12) 150 ms away: the same relay, connecting out
    from that address (this kernel may lack netem for a delayed veth path);
    goal: none of 20 requests lost;
  - lingering: 1,000 loopback connections each send an oversized POST head
    (Content-Length: 20000, no session: over the login form's 16 KB, under
    the 256 KB that would be refused with 413), read the 303 and keep their
    side open;
    goal: a logged-in page within 1 s;
  - passwords: 16 loopback addresses (127.0.0.2-17) each keep two wrong-password
    logins outstanding; goal: the right password logs in 4 of 4 times within
    15 s each from 10.213.0.9, and then the one-time secret, unused until
    then, logs in too;
  - oversized: 30 s of POST heads announcing Content-Length: 300000 from one
    address (10.213.0.13), 16 connections at a time; goal: the log grows by
    under 5,000 bytes;
  - hidden: a GET announcing Content-Length: 37 whose body is a whole request;
    goal: one answer, not two;
  - static: p50 of /css/style.css on one kept-alive connection, timed by the
    same Python loop against the fake server and against a minimal Python TLS
    server on the loopback serving the same bytes (no other static server is on
    the machine, and the script installs none); goal: the ratio stays level,
    within 10% of --static-baseline (the ratio an earlier build printed), and
    without one at most 1.
Each prints its figure, its goal and PASS or FAIL; --cases picks some of
held (the cases above the new ones), no-length, relay, lingering, passwords,
oversized, hidden, static.
"""
import argparse
import http.client
import multiprocessing
import os
import pwd
import queue
import re
import resource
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
REMOTE = "10.213.0.12"
OVERSIZED = "10.213.0.13"
GUESSERS = ["127.0.0.%d" % i for i in range(2, 18)]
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
    """The fake server under the PAM wrapper, in a folder of its own under
    `work`; (process, port, log path, user)."""
    work = tempfile.mkdtemp(dir=work)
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
    os.mkdir(os.path.join(work, "first"))
    os.mkdir(os.path.join(work, "second"))
    log = os.path.join(work, "server.log")
    os.environ.update({"LD_PRELOAD": PAM_WRAPPER, "PAM_WRAPPER": "1", "PAM_WRAPPER_SERVICE_DIR": services,
                       "FAKE_SERVER_LOG": log})
    try:
        try:
            server, port = load.start_server(program, os.path.join(work, "first"))
        except SystemExit as failure:
            # Once in a while a start goes wrong; one case should not end the run.
            print("note: %s; trying once more" % str(failure).strip(), file=sys.stderr)
            server, port = load.start_server(program, os.path.join(work, "second"))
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


def tls_socket(port, source=None, timeout=10.0):
    raw = socket.create_connection(("127.0.0.1", port), timeout=timeout,
                                   source_address=(source, 0) if source else None)
    try:
        return load.tls_context().wrap_socket(raw)
    except OSError:
        raw.close()
        raise


def read_head(conn):
    """The answer's head as text, or '' when none came."""
    data = b""
    try:
        while b"\r\n\r\n" not in data:
            chunk = conn.recv(4096)
            if not chunk:
                break
            data += chunk
    except (OSError, ValueError):
        pass
    return data.split(b"\r\n\r\n")[0].decode("latin-1")


def closed_yet(conn):
    """Whether the server has closed a TLS connection; drains what it sent."""
    conn.settimeout(0)
    try:
        return conn.recv(4096) == b""
    except (ssl.SSLWantReadError, BlockingIOError):
        return False
    except OSError:
        return True
    finally:
        try:
            conn.settimeout(5)
        except OSError:
            pass


def no_length_posts(port, count=130, keepers=10):
    """`POST /` with neither a length nor chunks, then a byte every 4 s;
    renewed when the server closes them."""
    attack = Attack()
    head = b"POST / HTTP/1.1\r\nHost: h\r\nContent-Type: application/x-www-form-urlencoded\r\n\r\n"

    def keeper():
        held = []
        while not attack.stopping.is_set():
            while len(held) < count // keepers and not attack.stopping.is_set():
                try:
                    conn = tls_socket(port, timeout=5)
                    conn.sendall(head)
                    held.append(conn)
                except OSError:
                    attack.stopping.wait(0.05)
            if attack.stopping.wait(4):
                break
            alive = []
            for conn in held:
                try:
                    if closed_yet(conn):
                        raise OSError
                    conn.sendall(b"x")
                    alive.append(conn)
                except OSError:
                    conn.close()
                    attack.counted()
            held = alive
        for conn in held:
            conn.close()

    for _ in range(keepers):
        attack.spawn(keeper)
    return attack


def wrong_passwords(port, user, sources=GUESSERS, each=2):
    """Wrong-password logins, `each` outstanding from every source at once."""
    attack = Attack()

    def guesser(source):
        while not attack.stopping.is_set():
            conn = connection(port, source, 30.0)
            try:
                conn.request("GET", "/")
                response = conn.getresponse()
                response.read()
                cookie = (response.getheader("Set-Cookie") or "").split(";")[0]
                form = urllib.parse.urlencode({"login": user, "password": "wrong-" + PASSWORD})
                conn.request("POST", "/", body=form, headers={"Cookie": cookie,
                                                              "Content-Type": "application/x-www-form-urlencoded"})
                conn.getresponse().read()
                attack.counted()
            except (OSError, http.client.HTTPException):
                attack.stopping.wait(0.05)
            finally:
                conn.close()

    for source in sources:
        for _ in range(each):
            attack.spawn(guesser, source)
    return attack


def flood_process(starts, stop, counts):
    attacks = [start() for start in starts]
    stop.wait()
    counts.put([attack.count for attack in attacks])
    for attack in attacks:
        attack.stopping.set()


class Flood:
    """Attacks run in a child process, so that the timing client and the relay
    never wait for the flood's threads to give up the interpreter."""

    def __init__(self, *starts, settle=3.0):
        context = multiprocessing.get_context("fork")
        self.stop = context.Event()
        self.counts = context.Queue()
        self.process = context.Process(target=flood_process, args=(starts, self.stop, self.counts), daemon=True)
        self.process.start()
        self.began = time.monotonic()
        time.sleep(settle)

    def end(self):
        """Events counted by each attack (renewals, requests)."""
        self.stop.set()
        try:
            counts = self.counts.get(timeout=30)
        except queue.Empty:
            counts = []
        self.process.join(15)
        if self.process.is_alive():
            self.process.kill()
            self.process.join()
        return counts


class DelayRelay:
    """Accepts on a loopback port and forwards each connection to the server,
    every chunk delayed by `delay` seconds each way, in order: an ssh tunnel as
    the server sees it. With `source`, it connects out from that address."""

    def __init__(self, port, delay, source=None):
        self.port_to, self.delay, self.source = port, delay, source
        self.stopping = threading.Event()
        self.sockets = []
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(64)
        self.listener.settimeout(0.2)
        self.port = self.listener.getsockname()[1]
        threading.Thread(target=self.accept_all, daemon=True).start()

    def accept_all(self):
        while not self.stopping.is_set():
            try:
                client, _ = self.listener.accept()
            except socket.timeout:
                continue
            except OSError:
                return
            try:
                server = socket.create_connection(("127.0.0.1", self.port_to), timeout=10,
                                                  source_address=(self.source, 0) if self.source else None)
            except OSError:
                client.close()
                continue
            for s in (client, server):
                s.settimeout(None)
                s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
                self.sockets.append(s)
            self.pipe(client, server)
            self.pipe(server, client)

    def pipe(self, source, target):
        chunks = queue.Queue()

        def reader():
            while True:
                try:
                    data = source.recv(65536)
                except OSError:
                    data = b""
                chunks.put((time.monotonic() + self.delay, data))
                if not data:
                    return

        def writer():
            while True:
                due, data = chunks.get()
                pause = due - time.monotonic()
                if pause > 0:
                    time.sleep(pause)
                try:
                    if not data:
                        target.shutdown(socket.SHUT_WR)
                        return
                    target.sendall(data)
                except OSError:
                    return

        threading.Thread(target=reader, daemon=True).start()
        threading.Thread(target=writer, daemon=True).start()

    def close(self):
        self.stopping.set()
        self.listener.close()
        for s in self.sockets:
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            s.close()


def timed_pages(port, cookie, sources, seconds, limit=10.0):
    """One fetch a second from each source (None: the loopback) for `seconds`."""
    times = {source: [] for source in sources}
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        started = time.monotonic()
        for source in sources:
            times[source].append(timed_page(port, cookie, source))
        time.sleep(max(0.0, 1.0 - (time.monotonic() - started)))
    return times


def worst(times):
    return None if not times or any(t is None for t in times) else max(times)


def seconds_text(value):
    return "failed" if value is None else "%.3f s" % value


class Verdicts:
    def __init__(self):
        self.rows = []

    def add(self, case, figure, goal, ok):
        self.rows.append((case, figure, goal, ok))
        print("%-12s %-52s goal: %-36s %s" % (case, figure, goal, "PASS" if ok else "FAIL"), flush=True)

    def table(self):
        print("\n%-12s %-52s %-42s %s" % ("case", "figure", "goal", "verdict"))
        for case, figure, goal, ok in self.rows:
            print("%-12s %-52s %-42s %s" % (case, figure, goal, "PASS" if ok else "FAIL"))


def held_cases(port, cookie, seconds, user, log, verdicts):
    """The cases (a)-(c) and the refusals, on one server."""
    print("%-42s %-22s %-22s %s" % ("case", "peer s (median/worst)", "loopback s", "password login"))
    for label, start, with_login in (
            ("nothing held", None, True),
            ("(a) slow-body POSTs, 8 x 16", lambda: slow_bodies(port), False),
            ("(b) 300 idle loopback connections", lambda: idle_loopback(port), False),
            ("(c) cookie-less requests, one address", lambda: cookie_less_flood(port), True)):
        attack = start() if start else None
        if attack:
            time.sleep(2)
        began = time.monotonic()
        peer, loop, login = measure(port, cookie, seconds, user, with_login)
        if attack:
            count = attack.count
            attack.stop()
            if label.startswith("(c)"):
                label += " (%d/s)" % (count / (time.monotonic() - began + 2))
        print("%-42s %-22s %-22s %s" % (label, shown(peer), shown(loop),
                                        "-" if login is None else ("yes" if login else "NO")), flush=True)
        name = label.split(" ")[0] if label.startswith("(") else "(none)"
        verdicts.rows.append(("held " + name, "pages %s, loopback %s%s" % (
            seconds_text(worst(peer)), seconds_text(worst(loop)),
            "" if login is None else ", login " + ("yes" if login else "NO")),
            "every page < 1 s" + (", login taken" if with_login else ""),
            all(t is not None and t < 1.0 for t in peer + loop) and login is not False))
        time.sleep(6)  # what the attack left behind goes
    growth, refused = refusal_flood(port, min(seconds, 30), log)
    print("\nlog growth while one address is refused: %.0f bytes a minute (%d refusals)\n" % (growth, refused))
    verdicts.rows.append(("refusals", "log %.0f bytes a minute (%d refusals)" % (growth, refused),
                          "< 10 KB a minute", growth < 10 * 1024))


def case_no_length(port, cookie, verdicts):
    flood = Flood(lambda: no_length_posts(port))
    times = timed_pages(port, cookie, [OPERATOR, None], 13)
    renewed = flood.end()
    peer, loop = worst(times[OPERATOR]), worst(times[None])
    verdicts.add("no-length", "worst page: peer %s, loopback %s (%d renewed)" % (
        seconds_text(peer), seconds_text(loop), renewed[0] if renewed else -1),
        "both within 3 s", peer is not None and loop is not None and peer < 3 and loop < 3)


def relay_pages(relay_port, cookie, count, limit):
    """Seconds of `count` page fetches, each on a new connection, through a relay."""
    times = []
    for _ in range(count):
        start = time.monotonic()
        conn = http.client.HTTPSConnection("127.0.0.1", relay_port, timeout=limit, context=load.tls_context())
        try:
            conn.request("GET", load.PAGE, headers={"Cookie": cookie})
            response = conn.getresponse()
            response.read()
            times.append(time.monotonic() - start if response.status == 200 else None)
        except (OSError, http.client.HTTPException):
            times.append(None)
        finally:
            conn.close()
        time.sleep(0.2)
    return times


def case_relay(port, cookie, verdicts):
    flood = Flood(lambda: idle_loopback(port))
    relay = DelayRelay(port, 0.075)
    try:
        times = relay_pages(relay.port, cookie, 20, 10.0)
    finally:
        relay.close()
        renewed = flood.end()
    within = sum(1 for t in times if t is not None and t < 2.0)
    verdicts.add("relay", "%d of 20 pages within 2 s, %s (%d renewed)" % (
        within, shown(times), renewed[0] if renewed else -1), "19 of 20 within 2 s", within >= 19)
    time.sleep(6)
    flood = Flood(lambda: idle_loopback(port), lambda: slow_bodies(port), lambda: cookie_less_flood(port))
    relay = DelayRelay(port, 0.075, REMOTE)
    try:
        times = relay_pages(relay.port, cookie, 20, 15.0)
    finally:
        relay.close()
        flood.end()
    lost = sum(1 for t in times if t is None)
    verdicts.add("remote", "%d of 20 lost under the mixed flood, %s" % (lost, shown(times)),
                 "none lost", lost == 0)


def case_lingering(port, cookie, verdicts, count=1000, deadline=120.0):
    held, redirected = [], [0]
    lock = threading.Lock()
    end = time.monotonic() + deadline
    # Over the 16 KB a login form may have, under what a logged-in operator may send.
    head = b"POST / HTTP/1.1\r\nHost: h\r\nContent-Length: 20000\r\n\r\n"

    def opener(n):
        for _ in range(n):
            if time.monotonic() > end:
                return
            try:
                conn = tls_socket(port, timeout=5)
            except OSError:
                continue
            try:
                conn.sendall(head)
                status = read_head(conn).split("\r\n")[0]
            except OSError:
                status = ""
            with lock:
                held.append(conn)
                redirected[0] += status.startswith("HTTP/1.1 303")

    openers = [threading.Thread(target=opener, args=(count // 20,), daemon=True) for _ in range(20)]
    for thread in openers:
        thread.start()
    for thread in openers:
        thread.join(max(1.0, end - time.monotonic() + 10))
    try:
        times = timed_pages(port, cookie, [OPERATOR, None], 5)
    finally:
        for conn in list(held):
            conn.close()
    peer, loop = worst(times[OPERATOR]), worst(times[None])
    verdicts.add("lingering", "%d held (%d answered 303): worst page %s, loopback %s" % (
        len(held), redirected[0], seconds_text(peer), seconds_text(loop)),
        "1000 held, page within 1 s", len(held) == count and redirected[0] == count and
        peer is not None and loop is not None and peer < 1 and loop < 1)


def secret_login(port):
    """Seconds of a login with the one-time secret and a page with its cookie."""
    start = time.monotonic()
    try:
        status, response = load.fetch(port, "/?secret=" + load.SECRET, timeout=20)
        match = re.match(r"sessionID=([^;]+)", response.getheader("Set-Cookie") or "")
        if status != 303 or not match or load.fetch(port, load.PAGE, "sessionID=" + match.group(1),
                                                    timeout=20)[0] != 200:
            return None
    except (OSError, http.client.HTTPException):
        return None
    return time.monotonic() - start


def case_passwords(port, user, verdicts):
    flood = Flood(lambda: wrong_passwords(port, user))
    logins = []
    for _ in range(4):
        start = time.monotonic()
        taken = password_login(port, user)
        logins.append(time.monotonic() - start if taken else None)
    secret = secret_login(port)
    guesses = flood.end()
    within = sum(1 for t in logins if t is not None and t < 15)
    verdicts.add("passwords", "%d of 4 logins within 15 s (%s), secret %s (%d wrong)" % (
        within, " ".join(seconds_text(t) for t in logins), seconds_text(secret), guesses[0] if guesses else -1),
        "4 of 4 within 15 s, secret works", within == 4 and secret is not None)


def case_oversized(port, log, verdicts, seconds=30):
    time.sleep(1)
    before = os.path.getsize(log)
    refused = tried = 0
    end = time.monotonic() + seconds
    head = b"POST / HTTP/1.1\r\nHost: h\r\nContent-Length: 300000\r\n\r\n"
    while time.monotonic() < end:
        conns = []
        for _ in range(16):
            try:
                conn = tls_socket(port, OVERSIZED, 5)
                conn.sendall(head)
                conns.append(conn)
            except OSError:
                pass
            tried += 1
        for conn in conns:
            refused += read_head(conn).startswith("HTTP/1.1 413")
            conn.close()
    time.sleep(1)
    grown = os.path.getsize(log) - before
    verdicts.add("oversized", "log grew %d bytes in %d s (%d of %d heads answered 413)" % (
        grown, seconds, refused, tried), "under 5000 bytes", grown < 5000)


def case_hidden(port, verdicts):
    hidden = b"GET / HTTP/1.1\r\nHost: hidden-host\r\n\r\n"
    assert len(hidden) == 37
    data = b""
    try:
        conn = tls_socket(port, timeout=5)
        conn.sendall(b"GET %s HTTP/1.1\r\nHost: h\r\nContent-Length: 37\r\n\r\n" % load.STATIC.encode() + hidden)
        try:
            while True:
                chunk = conn.recv(65536)
                if not chunk:
                    break
                data += chunk
        except (OSError, ValueError):
            pass
        conn.close()
    except OSError:
        pass
    statuses = re.findall(rb"(?:^|\r\n)(HTTP/1\.[01] \d\d\d)", data)
    verdicts.add("hidden", "%d answer(s): %s" % (len(statuses), ", ".join(s.decode() for s in statuses) or "-"),
                 "exactly one", len(statuses) == 1)


def reference_server(certificate, body, headers, ready):
    """The same bytes over TLS from Python's own server, kept alive."""
    import http.server

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def do_GET(self):
            head = "HTTP/1.1 200 OK\r\n" + "".join("%s: %s\r\n" % h for h in headers)
            # One write: a second small one would wait for the first's ACK.
            self.wfile.write(("%sContent-Length: %d\r\n\r\n" % (head, len(body))).encode() + body)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(certificate)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    ready.put(server.server_address[1])
    server.serve_forever()


def static_p50(port, count=2000, warm=200):
    conn = http.client.HTTPSConnection("127.0.0.1", port, timeout=10, context=load.tls_context())
    conn.sock = None
    times = []
    try:
        for i in range(warm + count):
            start = time.perf_counter()
            conn.request("GET", load.STATIC, headers={"Accept-Encoding": "gzip, deflate, br"})
            response = conn.getresponse()
            response.read()
            if response.status != 200:
                return None
            if i >= warm:
                times.append(time.perf_counter() - start)
    except (OSError, http.client.HTTPException):
        return None
    finally:
        conn.close()
    return statistics.median(times) * 1000


def case_static(port, certificate, baseline, verdicts):
    conn = http.client.HTTPSConnection("127.0.0.1", port, timeout=10, context=load.tls_context())
    conn.request("GET", load.STATIC, headers={"Accept-Encoding": "gzip, deflate, br"})
    response = conn.getresponse()
    body = response.read()
    headers = [(k, v) for k, v in response.getheaders() if k.lower() in ("content-type", "content-encoding",
                                                                           "cache-control", "etag", "vary")]
    conn.close()
    context = multiprocessing.get_context("fork")
    ready = context.Queue()
    reference = context.Process(target=reference_server, args=(certificate, body, headers, ready), daemon=True)
    reference.start()
    try:
        reference_port = ready.get(timeout=10)
        # Alternated, so that a change of the machine's load falls on both.
        ours, theirs = [], []
        for _ in range(3):
            ours.append(static_p50(port))
            theirs.append(static_p50(reference_port))
    finally:
        reference.kill()
        reference.join()
    if None in ours or None in theirs:
        verdicts.add("static", "a fetch failed", "level", False)
        return
    mine, other = min(ours), min(theirs)
    ratio = mine / other
    if baseline:
        goal, ok = "ratio within 10%% of %.3f" % baseline, ratio <= baseline * 1.10
    else:
        goal, ok = "ratio at most 1 (no --static-baseline)", ratio <= 1.0
    verdicts.add("static", "p50 %.3f ms, Python reference %.3f ms: ratio %.3f" % (mine, other, ratio), goal, ok)


CASES = ("held", "no-length", "relay", "lingering", "passwords", "oversized", "hidden", "static")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build_dir")
    parser.add_argument("--seconds", type=int, default=20, help="how long each of the held cases is held")
    parser.add_argument("--cases", default=",".join(CASES), help="which cases, comma-separated: " + ",".join(CASES))
    parser.add_argument("--static-baseline", type=float, help="the static ratio an earlier build printed")
    args = parser.parse_args()
    cases = args.cases.split(",")
    unknown = set(cases) - set(CASES)
    if unknown:
        parser.error("unknown cases: " + ", ".join(sorted(unknown)))
    enter_namespace()
    # 1,000 held connections, and the floods' own.
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    program = load.build(os.path.abspath(args.build_dir))
    verdicts = Verdicts()
    with tempfile.TemporaryDirectory(prefix="web-hostile.") as work:
        for case in cases:
            server, port, log, user = start_server(program, work)
            try:
                # The secret works once: the passwords case keeps it for the flood.
                cookie = load.log_in(port) if case != "passwords" else None
                if case == "held":
                    held_cases(port, cookie, args.seconds, user, log, verdicts)
                elif case == "no-length":
                    case_no_length(port, cookie, verdicts)
                elif case == "relay":
                    case_relay(port, cookie, verdicts)
                elif case == "lingering":
                    case_lingering(port, cookie, verdicts)
                elif case == "passwords":
                    case_passwords(port, user, verdicts)
                elif case == "oversized":
                    case_oversized(port, log, verdicts)
                elif case == "hidden":
                    case_hidden(port, verdicts)
                elif case == "static":
                    made = [os.path.join(os.path.dirname(log), tried, "cert.pem") for tried in ("second", "first")]
                    case_static(port, next(path for path in made if os.path.exists(path)), args.static_baseline,
                                verdicts)
            finally:
                load.stop(server)
    verdicts.table()


if __name__ == "__main__":
    main()
