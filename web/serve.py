#!/usr/bin/env python3
"""Serves a folder of the page's files on 127.0.0.1 with the headers that
make the page cross-origin isolated (so that the threaded program may run),
and prints the address. Usage: serve.py [--plain] FOLDER [PORT]; port 0
takes any free one; --plain leaves the headers out, as a plain static host
does (the page then runs its one-thread program)."""
import functools
import http.server
import sys


class IsolatedHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.js': 'text/javascript', '.data': 'application/octet-stream'}

    isolated = True

    def end_headers(self):
        if self.isolated:
            self.send_header('Cross-Origin-Opener-Policy', 'same-origin')
            self.send_header('Cross-Origin-Embedder-Policy', 'require-corp')
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def log_message(self, format, *args):
        pass


class PlainHandler(IsolatedHandler):
    isolated = False


def main():
    args = sys.argv[1:]
    plain = bool(args) and args[0] == '--plain'
    if plain:
        args = args[1:]
    if not args:
        print(__doc__, file=sys.stderr)
        return 2
    port = int(args[1]) if len(args) > 1 else 8080
    handler = functools.partial(PlainHandler if plain else IsolatedHandler, directory=args[0])
    server = http.server.ThreadingHTTPServer(('127.0.0.1', port), handler)
    print('http://127.0.0.1:%d/' % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
