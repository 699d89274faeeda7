#!/usr/bin/env python3
"""Serves the studio's built site on 127.0.0.1 and prints its address.

Usage: serve.py SITE_DIR [--port N]   (port 0, the default for tests, picks a free one)
"""
import argparse
import functools
import http.server
import sys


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

    def end_headers(self):
        # Every reload gets the files just built.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, format, *args):
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("site")
    parser.add_argument("--port", type=int, default=0)
    args = parser.parse_args()
    handler = functools.partial(StudioHandler, directory=args.site)
    with http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler) as server:
        print(f"veldot studio: http://127.0.0.1:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            sys.exit(0)


if __name__ == "__main__":
    main()
