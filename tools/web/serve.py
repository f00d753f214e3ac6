#!/usr/bin/env python3
"""Serves the web build the way a host should: each file's precompressed copy (FILE.br, else
FILE.gz, written by the build beside it) to a browser that takes that encoding, with its
Content-Encoding, the type of the file itself and Vary: Accept-Encoding; the wasm as
application/wasm; every answer revalidated (an ETag per file and encoding) so that a new build
is seen at once, while the page's service worker keeps the game playable offline.

    serve.py [--port N] [--bind ADDRESS] [--plain] FOLDER
"""
import argparse
import email.utils
import functools
import http.server
import os
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".json": "application/json",
}
# Best first: what the build writes beside each file.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The encodings of an Accept-Encoding header that are not refused with q=0."""
    taken = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = 1.0
        for p in params.split(";"):
            key, _, value = p.strip().partition("=")
            if key == "q":
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            taken.add(name.strip().lower())
    return taken


class Handler(http.server.SimpleHTTPRequestHandler):
    compressed = True  # False serves every file as it is (to measure what compression saves)
    server_log = True  # a line for each request on stderr

    def log_message(self, *args):
        if self.server_log:
            super().log_message(*args)

    def do_GET(self):
        self.answer(body=True)

    def do_HEAD(self):
        self.answer(body=False)

    def answer(self, body):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        name = os.path.basename(path)
        if not os.path.isfile(path) or name.endswith((".br", ".gz")):
            self.send_error(404, "Not found")
            return
        encoding, served = None, path
        if self.compressed:
            taken = accepted(self.headers.get("Accept-Encoding"))
            for enc, suffix in ENCODINGS:
                if enc in taken and os.path.isfile(path + suffix) \
                        and os.path.getmtime(path + suffix) >= os.path.getmtime(path):
                    encoding, served = enc, path + suffix
                    break
        stat = os.stat(served)
        etag = f'"{stat.st_mtime_ns:x}-{stat.st_size:x}-{encoding or "identity"}"'
        unchanged = etag in (self.headers.get("If-None-Match") or "")
        self.send_response(304 if unchanged else 200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(name)[1], "application/octet-stream"))
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        # Always asked again: a new build must reach the service worker's next update.
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        if unchanged:
            self.end_headers()
            return
        self.send_header("Content-Length", str(stat.st_size))
        self.end_headers()
        if body:
            with open(served, "rb") as f:
                try:
                    self.copyfile(f, self.wfile)
                except (BrokenPipeError, ConnectionResetError):
                    pass  # the browser went away mid-file (a tab closed, a server stopping)


def server(folder, port=0, bind="127.0.0.1", compressed=True, log=False):
    """A threading server for FOLDER (not yet serving); its port is server.server_address[1]."""
    handler = type("PageHandler", (Handler,), {"compressed": compressed, "server_log": log})
    return http.server.ThreadingHTTPServer((bind, port), functools.partial(handler, directory=folder))


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("folder")
    p.add_argument("--port", type=int, default=8000)
    p.add_argument("--bind", default="127.0.0.1")
    p.add_argument("--plain", action="store_true", help="serve the files uncompressed")
    a = p.parse_args()
    if not os.path.isfile(os.path.join(a.folder, "index.html")):
        sys.exit(f"no index.html in {a.folder}: build the web version first (./run.sh --web --build-only)")
    s = server(a.folder, a.port, a.bind, not a.plain, log=True)
    print(f"Quiltora in the browser: http://{a.bind}:{s.server_address[1]}/ (Ctrl+C stops)", flush=True)
    try:
        s.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        s.server_close()


if __name__ == "__main__":
    main()
