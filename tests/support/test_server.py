#!/usr/bin/env python3
"""A small HTTP server for the tests, on loopback only.

It serves routes that the tests register, and a set of misbehaving answers (errors, redirects, bodies
that stop early, stalls, slow bodies). Asked with an absolute address ("GET http://host/path"), it acts as
an HTTP proxy for any host name, so the program can be pointed at the real site addresses.

Control: POST /__route with a JSON object {host, path, status, body (base64), headers, generate, nolength}
registers a route; the first line printed is the port. With "--tls CERT KEY" it speaks HTTPS instead.
"""
import base64
import gzip
import json
import socket
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit, parse_qs

ROUTES = {}
ROUTES_LOCK = threading.Lock()
RANGED = {}  # per /ranged/ address: requests seen, open connections
RANGED_LOCK = threading.Lock()
OPEN_TRANSFERS = [0]
ONCE_SEEN = set()  # /once/ addresses already answered  # /ranged/ answers being sent now, across the server
BLOCK = bytes(range(256)) * 256  # 64 KiB pattern for generated bodies


def pattern_bytes(n):
    """The first n bytes of the endless byte pattern 0..255, 0..255, ..."""
    return (BLOCK * (n // len(BLOCK) + 1))[:n]


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    server_version = "TestServer/1.0"

    def log_message(self, *args):
        pass

    # --- helpers -------------------------------------------------------------------------------
    def target(self):
        """(host, path with query) of the request, whether proxied or direct."""
        if self.path.startswith("http://") or self.path.startswith("https://"):
            parts = urlsplit(self.path)
            path = parts.path or "/"
            if parts.query:
                path += "?" + parts.query
            return parts.hostname.lower(), path
        host = (self.headers.get("Host") or "").split(":")[0].lower()
        return host, self.path

    def answer(self, status, body=b"", headers=None, length=True):
        self.send_response(status)
        for name, value in (headers or {}).items():
            self.send_header(name, value)
        if length:
            self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)

    def stream(self, total, announce=None, delay=0.0, chunk=65536):
        self.send_response(200)
        if announce is not None:
            self.send_header("Content-Length", str(announce))
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Connection", "close")
        self.end_headers()
        sent = 0
        while sent < total:
            n = min(chunk, total - sent)
            start = sent % len(BLOCK)
            piece = (BLOCK[start:] + BLOCK)[:n] if start + n > len(BLOCK) else BLOCK[start:start + n]
            self.wfile.write(piece)
            sent += n
            if delay:
                self.wfile.flush()
                time.sleep(delay)

    # --- requests ------------------------------------------------------------------------------
    def do_POST(self):
        if self.path != "/__route":
            return self.answer(404, b"no such control")
        spec = json.loads(self.rfile.read(int(self.headers.get("Content-Length", "0"))))
        with ROUTES_LOCK:
            ROUTES[(spec.get("host", "").lower(), spec["path"])] = spec
        self.answer(200, b"ok")

    def serve_ranged(self, size, query, key):
        """/ranged/SIZE: the byte pattern with ranges, validators and chosen faults.

        rate=B       bytes per second per connection
        ranges=0     no Accept-Ranges, and a range is never served (200)
        ranges=ignore  Accept-Ranges: bytes, yet every range is answered 200
        max=K        beyond K connections at once: 429
        drop=N       the first N answers reset the connection halfway through their bytes
        stall=N      the first N answers stop sending halfway through (for `seconds`)
        change=1     the file changes after the first answer (new ETag, other bytes); change=always: at every answer
        """
        with RANGED_LOCK:
            state = RANGED.setdefault(key, {"requests": [], "open": 0, "answers": 0})
            state["requests"].append(self.headers.get("Range", ""))
            answer_number = state["answers"]
            state["answers"] += 1
            if "max" in query and state["open"] >= int(query["max"]):
                self.answer(429, b"too many connections")
                return
            state["open"] += 1
            OPEN_TRANSFERS[0] += 1
        try:
            change = query.get("change", "")
            version = (answer_number if change == "always" else min(answer_number, 1)) if change else 0
            etag = '"v%d"' % version
            ranges = query.get("ranges", "1")
            start, end = 0, size
            header = self.headers.get("Range", "")
            if_range = self.headers.get("If-Range")
            ranged = header.startswith("bytes=") and ranges == "1" and (if_range is None or if_range == etag)
            if ranged:
                first, _, last = header[6:].partition("-")
                start = int(first)
                end = int(last) + 1 if last else size
                if start >= size:
                    self.send_response(416)
                    self.send_header("Content-Range", "bytes */%d" % size)
                    self.send_header("Content-Length", "0")
                    self.send_header("Connection", "close")
                    self.end_headers()
                    return
                end = min(end, size)
            self.send_response(206 if ranged else 200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(end - start))
            self.send_header("ETag", etag)
            self.send_header("Last-Modified", "Mon, 01 Jan 2024 00:00:00 GMT")
            if ranges != "0":
                self.send_header("Accept-Ranges", "bytes")
            if ranged:
                self.send_header("Content-Range", "bytes %d-%d/%d" % (start, end - 1, size))
            self.send_header("Connection", "close")
            self.end_headers()
            fault_at = (start + end) // 2
            drop = answer_number < int(query.get("drop", "0"))
            stall = answer_number < int(query.get("stall", "0"))
            rate = float(query.get("rate", "0"))
            chunk = 16384 if rate else 65536
            began = time.monotonic()
            at = start
            while at < end:
                if (drop or stall) and at >= fault_at:
                    self.wfile.flush()
                    if drop:
                        self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
                        self.connection.close()
                    else:
                        time.sleep(float(query.get("seconds", "5")))
                    return
                n = min(chunk, end - at, (fault_at - at) if (drop or stall) and at < fault_at else chunk)
                offset = (at + version) % len(BLOCK)
                piece = (BLOCK[offset:] + BLOCK)[:n] if offset + n > len(BLOCK) else BLOCK[offset:offset + n]
                self.wfile.write(piece)
                at += n
                if rate:
                    ahead = (at - start) / rate - (time.monotonic() - began)
                    if ahead > 0:
                        self.wfile.flush()
                        time.sleep(ahead)
        finally:
            with RANGED_LOCK:
                state["open"] -= 1
                OPEN_TRANSFERS[0] -= 1

    def do_GET(self):
        self.server.requests.append(self.path)
        host, path = self.target()
        with ROUTES_LOCK:
            spec = ROUTES.get((host, path)) or ROUTES.get(("", path))
        if spec is not None:
            return self.serve_route(spec)
        return self.serve_builtin(path)

    def serve_route(self, spec):
        headers = spec.get("headers", {})
        status = spec.get("status", 200)
        if "generate" in spec:
            return self.stream(spec["generate"], announce=spec["generate"])
        body = base64.b64decode(spec.get("body", ""))
        self.answer(status, body, headers, length=not spec.get("nolength", False))

    def serve_builtin(self, path):
        parts = urlsplit(path)
        query = {k: v[0] for k, v in parse_qs(parts.query).items()}
        segments = parts.path.strip("/").split("/")
        name = segments[0]
        arg = int(segments[1]) if len(segments) > 1 and segments[1].isdigit() else 0
        if name == "ranged":  # /ranged/N?...: see serve_ranged
            return self.serve_ranged(arg, query, parts.path + "?" + parts.query)
        if name == "__connections":  # how many /ranged/ answers are being sent now
            return self.answer(200, str(OPEN_TRANSFERS[0]).encode())
        if name == "__ranges":  # /__ranges?key=/ranged/N?...: the Range headers that address was asked with
            with RANGED_LOCK:
                seen = RANGED.get(query.get("key", ""), {"requests": []})["requests"]
            return self.answer(200, "\n".join(seen).encode())
        if name == "once":  # /once/N: N bytes of video the first time an address is asked, 403 after
            with RANGED_LOCK:
                first = path not in ONCE_SEEN
                ONCE_SEEN.add(path)
            if not first:
                return self.answer(403, b"this link was already used")
            body = pattern_bytes(arg)
            return self.answer(200, body, {"Content-Type": "video/mp4"})
        if name == "status":  # /status/404
            return self.answer(arg, ("error page %d" % arg).encode())
        if name == "redirect":  # /redirect?to=URL
            return self.answer(302, b"", {"Location": query["to"]})
        if name == "redirect-loop":
            return self.answer(302, b"", {"Location": "/redirect-loop"})
        if name == "bytes":  # /bytes/N: N pattern bytes with their length
            return self.stream(arg, announce=arg)
        if name == "nolength":  # /nolength/N: N bytes, the end of the body is the end of the connection
            return self.stream(arg)
        if name == "short":  # /short/N?announce=M: announces M, sends N, closes
            return self.stream(arg, announce=int(query["announce"]))
        if name == "reset":  # /reset/N: announces 2N, sends N, resets the connection
            self.stream(arg, announce=2 * arg)
            self.wfile.flush()
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
            self.connection.close()
            return
        if name == "chunked":  # /chunked/N: N pattern bytes in chunks (HTTP/1.1), then the last chunk
            self.protocol_version = "HTTP/1.1"
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Transfer-Encoding", "chunked")
            self.send_header("Connection", "close")
            self.end_headers()
            body = pattern_bytes(arg)
            for at in range(0, len(body), 10000):
                piece = body[at:at + 10000]
                self.wfile.write(b"%x\r\n" % len(piece) + piece + b"\r\n")
            self.wfile.write(b"0\r\n\r\n")
            return
        if name == "nolength-reset":  # /nolength-reset/N: N bytes without a length, then a reset
            self.stream(arg)
            self.wfile.flush()
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
            self.connection.close()
            return
        if name == "stall":  # /stall/N: headers and N bytes, then silence
            self.stream(arg, announce=arg + 1000)
            self.wfile.flush()
            time.sleep(float(query.get("seconds", "20")))
            return
        if name == "stall-headers":  # nothing at all for a while
            time.sleep(float(query.get("seconds", "20")))
            return
        if name == "slow":  # /slow/N?delay=0.1: one byte per delay
            return self.stream(arg, announce=arg, delay=float(query.get("delay", "0.1")), chunk=1)
        if name == "paced":  # /paced/N?piece=P&delay=D: N bytes in pieces of P, each flushed after a pause
            return self.stream(arg, announce=arg, delay=float(query.get("delay", "0.0005")),
                               chunk=int(query.get("piece", "1448")))
        if name == "huge-length":  # announces 3 GiB, sends N bytes
            return self.stream(arg, announce=3 * 1024 ** 3)
        if name == "gzip":  # a compressed answer although identity was asked for
            body = gzip.compress(b"plain text " * 100)
            return self.answer(200, body, {"Content-Encoding": "gzip"})
        if name == "empty":
            return self.answer(200, b"")
        if name == "echo-headers":
            body = "".join("%s: %s\n" % (k, v) for k, v in self.headers.items()).encode()
            return self.answer(200, body)
        self.answer(404, b"not found: " + path.encode())


class QuietServer(ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A client that hangs up early (a stopped download, a test that is done) is expected here.
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError, ConnectionAbortedError)):
            super().handle_error(request, client_address)


def main():
    server = QuietServer(("127.0.0.1", 0), Handler)
    if len(sys.argv) == 4 and sys.argv[1] == "--tls":  # --tls CERT KEY: speak HTTPS
        import ssl
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[2], sys.argv[3])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    server.daemon_threads = True
    server.requests = []
    print(server.server_address[1], flush=True)
    # The server ends with its parent: when the test closes our standard input.
    threading.Thread(target=lambda: (sys.stdin.read(), server.shutdown()), daemon=True).start()
    server.serve_forever(poll_interval=0.2)


if __name__ == "__main__":
    main()
