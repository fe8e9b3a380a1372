#!/usr/bin/env python3
"""Latency and throughput of the web server under load, and how long one fetch
waits while idle or slow connections are held open.

    bench/web_server_load.py BUILD_DIR [--seconds N] [--limit S]

BUILD_DIR is a Release build; when it has not been configured yet it is, with
`cmake -S . -B BUILD_DIR -G Ninja -DCMAKE_BUILD_TYPE=Release`, and the fake
server of the browser tests (tests/webfront/browser/webfront_fake_server: the
real pages and static files over HTTPS, the backend's answers from files) is
built in it with -j4. The server runs on a free loopback port with a
throwaway self-signed certificate in a temporary directory; the benchmark logs
in with the one-time secret, as the browser that the installer opens does, and
keeps the session cookie.

Measures, with wrk (Debian's package; installed when missing and run as root):
  - p50, p99 and requests a second for a static file (/css/style.css) and a
    page that asks the backend (/summary.html), at 1, 10 and 50 connections,
    N seconds each (default 3), as a browser asks (gzip accepted, keep-alive).
    wrk times a request from its sending: a new connection's wait for its TLS
    handshake shows in requests a second, not in the percentiles;
  - the seconds a fetch of the page and one of the static file, started
    together on new connections, take with nothing held, while 50 idle TCP
    connections are held open (connected, no TLS hello), and while 8
    connections send one header line every 2 s; a fetch is given up after S
    seconds (default 40).
The fake server answers for the backend in its own process, so the page's
figures leave out the backend's socket and its own work.

Goals: the static file at one connection under 1 ms p50; the page served
within 1 s while the 50 idle connections are held.
"""
import argparse
import http.client
import os
import re
import shutil
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SERVER = "tests/webfront/browser/webfront_fake_server"
SECRET = "benchsecretbenchsecretbe"
STATIC = "/css/style.css"
PAGE = "/summary.html"
CLIENTS = [1, 10, 50]
IDLE = 50
SLOW = 8

ANSWERS = {
    "get_current_page": '<page id="releases"/>',
    "get_releases_list": '<products><product id="panel" name="Harbour Panel"><releases>'
                         '<release id="panel-1" version="1.0" name="One" display_tag="" selected="true" '
                         'action="install"/></releases></product></products>',
}


def build(build_dir):
    if not os.path.exists(os.path.join(build_dir, "CMakeCache.txt")):
        subprocess.run(["cmake", "-S", SOURCE, "-B", build_dir, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release"],
                       check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join(build_dir, "CMakeCache.txt")) as cache:
        if "CMAKE_BUILD_TYPE:STRING=Release\n" not in cache.read():
            print("note: %s is not a Release build" % build_dir, file=sys.stderr)
    # -j4: the machine is shared.
    subprocess.run(["cmake", "--build", build_dir, "-j4", "--target", "webfront_fake_server"],
                   check=True, stdout=subprocess.DEVNULL)
    return os.path.join(build_dir, SERVER)


def need_wrk():
    if shutil.which("wrk"):
        return
    if os.geteuid() != 0:
        sys.exit("wrk is not installed: run `apt-get install wrk` as root, or this script as root")
    subprocess.run(["apt-get", "install", "-y", "-q", "wrk"], check=True, stdout=subprocess.DEVNULL)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def tls_context():
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
    context.check_hostname = False
    context.verify_mode = ssl.CERT_NONE
    return context


def fetch(port, target, cookie=None, timeout=60.0):
    """(status, headers) of one GET on a new connection."""
    connection = http.client.HTTPSConnection("127.0.0.1", port, timeout=timeout, context=tls_context())
    try:
        headers = {"Accept-Encoding": "gzip, deflate, br"}
        if cookie:
            headers["Cookie"] = cookie
        connection.request("GET", target, headers=headers)
        response = connection.getresponse()
        response.read()
        return response.status, response
    finally:
        connection.close()


def timed_fetch(port, target, cookie, limit):
    """Seconds one fetch took, or None when it failed or passed `limit`."""
    start = time.monotonic()
    try:
        status, _ = fetch(port, target, cookie, limit)
    except (OSError, http.client.HTTPException):
        return None
    seconds = time.monotonic() - start
    return seconds if status == 200 and seconds < limit else None


def start_server(program, work):
    answers = os.path.join(work, "answers")
    os.mkdir(answers)
    for command, inner in ANSWERS.items():
        with open(os.path.join(answers, command + ".xml"), "w") as out:
            out.write('<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>\n'
                      '<quillmate status="ok">%s</quillmate>\n' % inner)
    port = free_port()
    environment = dict(os.environ, WEB_SECRET=SECRET)
    # The request record would be a file write in every page's time.
    with open(os.path.join(work, "server.err"), "w") as errors:
        server = subprocess.Popen([program, str(port), os.path.join(work, "cert.pem"), answers, "/dev/null"],
                                  env=environment, stdout=subprocess.DEVNULL, stderr=errors)
    # The certificate's key takes a moment to make.
    for _ in range(300):
        if server.poll() is not None:
            break
        try:
            if fetch(port, STATIC, timeout=5)[0] == 200:
                return server, port
        except (OSError, http.client.HTTPException):
            time.sleep(0.05)
    stop(server)
    with open(os.path.join(work, "server.err")) as errors:
        sys.exit("the server did not start:\n" + errors.read())


def stop(server):
    if server.poll() is None:
        server.send_signal(signal.SIGTERM)
        try:
            server.wait(10)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()


def log_in(port):
    status, response = fetch(port, "/?secret=" + SECRET)
    match = re.match(r"sessionID=([^;]+)", response.getheader("Set-Cookie") or "")
    if status != 303 or not match:
        sys.exit("the login with the secret failed: %d" % status)
    cookie = "sessionID=" + match.group(1)
    if fetch(port, PAGE, cookie)[0] != 200:
        sys.exit("%s does not answer 200 after the login" % PAGE)
    return cookie


def milliseconds(text):
    value, unit = re.match(r"([\d.]+)(us|ms|s|m)", text).groups()
    return float(value) * {"us": 0.001, "ms": 1.0, "s": 1000.0, "m": 60000.0}[unit]


def run_wrk(port, target, cookie, clients, seconds):
    command = ["wrk", "-t", str(min(clients, 2)), "-c", str(clients), "-d", "%ds" % seconds, "--latency",
               "--timeout", "10s", "-H", "Accept-Encoding: gzip, deflate, br"]
    if cookie:
        command += ["-H", "Cookie: " + cookie]
    text = subprocess.run(command + ["https://127.0.0.1:%d%s" % (port, target)], check=True,
                          stdout=subprocess.PIPE, universal_newlines=True).stdout
    found = lambda pattern: re.search(pattern, text)
    errors = 0
    socket_errors = found(r"Socket errors: connect (\d+), read (\d+), write (\d+), timeout (\d+)")
    if socket_errors:
        errors += sum(int(n) for n in socket_errors.groups())
    non_ok = found(r"Non-2xx or 3xx responses: (\d+)")
    if non_ok:
        errors += int(non_ok.group(1))
    return {
        "p50": milliseconds(found(r"\n\s+50%\s+(\S+)").group(1)),
        "p99": milliseconds(found(r"\n\s+99%\s+(\S+)").group(1)),
        "rate": float(found(r"Requests/sec:\s+([\d.]+)").group(1)),
        "errors": errors,
    }


class Held:
    """Connections held open while fetches are timed: idle ones that never
    start TLS, or slow ones that finish TLS and send a header line every 2 s."""

    def __init__(self, port, count, slow):
        self.stopping = threading.Event()
        self.sockets = []
        self.threads = []
        for _ in range(count):
            raw = socket.create_connection(("127.0.0.1", port))
            if not slow:
                self.sockets.append(raw)
                continue
            # TLS takes the socket over; a duplicate is left to shut it down.
            self.sockets.append(raw.dup())
            thread = threading.Thread(target=self.drip, args=(raw, port), daemon=True)
            thread.start()
            self.threads.append(thread)
        # Lets the server take them in before anything is timed.
        time.sleep(0.5)

    def drip(self, raw, port):
        try:
            raw.settimeout(30)
            with tls_context().wrap_socket(raw) as conn:
                conn.sendall(("GET %s HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n" % (STATIC, port)).encode())
                line = 0
                while not self.stopping.wait(2):
                    line += 1
                    conn.sendall(b"X-Slow-%d: %d\r\n" % (line, line))
        except OSError:
            raw.close()

    def release(self):
        self.stopping.set()
        for s in self.sockets:
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            s.close()
        for thread in self.threads:
            thread.join(5)


def fetch_together(port, cookie, limit):
    """Seconds of a page fetch and a static one started together, as a
    browser asks for a page and its style: one waited for alone would let the
    other find the held connections gone."""
    seconds = {}

    def one(target, target_cookie):
        seconds[target] = timed_fetch(port, target, target_cookie, limit)

    fetches = [threading.Thread(target=one, args=(PAGE, cookie)), threading.Thread(target=one, args=(STATIC, None))]
    for thread in fetches:
        thread.start()
    for thread in fetches:
        thread.join()
    return seconds[PAGE], seconds[STATIC]


def held_fetches(port, cookie, limit):
    rows = []
    for label, count, slow in (("nothing held", 0, False), ("%d idle connections" % IDLE, IDLE, False),
                               ("%d slow-header connections" % SLOW, SLOW, True)):
        held = Held(port, count, slow)
        try:
            rows.append((label,) + fetch_together(port, cookie, limit))
        finally:
            held.release()
        # Waits for the server to be free of them before the next row.
        for _ in range(int(limit)):
            if timed_fetch(port, STATIC, None, 1.0) is not None:
                break
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build_dir")
    parser.add_argument("--seconds", type=int, default=3, help="length of each wrk run")
    parser.add_argument("--limit", type=float, default=40.0, help="seconds after which a held fetch is given up")
    args = parser.parse_args()
    need_wrk()
    program = build(os.path.abspath(args.build_dir))

    with tempfile.TemporaryDirectory(prefix="web-bench.") as work:
        server, port = start_server(program, work)
        try:
            cookie = log_in(port)
            print("%-22s %7s %9s %9s %9s %7s" % ("target", "clients", "p50 ms", "p99 ms", "req/s", "errors"))
            results = {}
            for name, target, use_cookie in (("static " + STATIC, STATIC, False), ("page " + PAGE, PAGE, True)):
                for clients in CLIENTS:
                    r = run_wrk(port, target, cookie if use_cookie else None, clients, args.seconds)
                    results[(target, clients)] = r
                    print("%-22s %7d %9.2f %9.2f %9.1f %7d" % (name, clients, r["p50"], r["p99"], r["rate"],
                                                              r["errors"]), flush=True)
            print()
            print("%-28s %10s %10s" % ("one fetch while held", "page s", "static s"))
            rows = held_fetches(port, cookie, args.limit)
            shown = lambda s: "%.3f" % s if s is not None else ">%g" % args.limit
            for label, page, static in rows:
                print("%-28s %10s %10s" % (label, shown(page), shown(static)))
        finally:
            stop(server)

    print()
    p50 = results[(STATIC, 1)]["p50"]
    idle_page = rows[1][1]
    met = lambda ok: "met" if ok else "not met"
    print("goal: static file at one connection under 1 ms p50: %.2f ms, %s" % (p50, met(p50 < 1.0)))
    print("goal: page within 1 s while %d idle connections are held: %s s, %s" %
          (IDLE, shown(idle_page), met(idle_page is not None and idle_page < 1.0)))


if __name__ == "__main__":
    main()
