#!/usr/bin/env python3
"""Serves the studio's built site on 127.0.0.1 and prints its address.

Usage: serve.py SITE_DIR [--port N]   (port 0, the default for tests, picks a free one)
"""
import argparse
import errno
import functools
import http.server
import os
import sys
import urllib.parse

# A connection that sends nothing for this long is closed, so half-sent requests cannot hold
# the server's threads for ever.
IDLE_SECONDS = 20


class StudioHandler(http.server.SimpleHTTPRequestHandler):
    # Module scripts and WebAssembly are refused by browsers under any other type.
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".html": "text/html; charset=utf-8",
        ".css": "text/css; charset=utf-8",
        ".js": "text/javascript; charset=utf-8",
        ".mjs": "text/javascript; charset=utf-8",
        ".wasm": "application/wasm",
        ".png": "image/png",
    }
    timeout = IDLE_SECONDS

    def end_headers(self):
        # Every reload gets the files just built.
        self.send_header("Cache-Control", "no-store")
        # A cross-origin isolated page may share memory between its workers.
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()

    def send_head(self):
        requested = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if "\0" in requested:
            self.send_error(400, "a NUL in the path")
            return None
        path = self.translate_path(self.path)
        # Only files inside the site: a symbolic link out of it is as good as missing.
        site = os.path.realpath(self.directory)
        real = os.path.realpath(path)
        if real != site and not real.startswith(site + os.sep):
            self.send_error(404)
            return None
        return super().send_head()

    def list_directory(self, path):
        self.send_error(404)
        return None

    def log_message(self, format, *args):
        pass


class StudioServer(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A client that hangs up or times out is no news: no traceback for it.
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("site")
    parser.add_argument("--port", type=int, default=0)
    args = parser.parse_args()
    handler = functools.partial(StudioHandler, directory=args.site)
    try:
        server = StudioServer(("127.0.0.1", args.port), handler)
    except OSError as error:
        if error.errno == errno.EADDRINUSE:
            sys.exit(
                f"veldot studio: port {args.port} is in use; give another, "
                f"as in: scripts/studio {args.port + 1}"
            )
        sys.exit(f"veldot studio: cannot listen on 127.0.0.1:{args.port}: {error.strerror}")
    with server:
        print(f"veldot studio: http://127.0.0.1:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            sys.exit(0)


if __name__ == "__main__":
    main()
