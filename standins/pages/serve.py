#!/usr/bin/env python3
"""Serves this folder's pages on loopback for the stand-in server's login
answer: the table's first page and its advertisement page (the first
page's address with ".gamead" appended, served as HTML too).

Prints "serving pages on 127.0.0.1:PORT" once it listens; --port 0 (the
default) takes a free port."""
import argparse
import functools
import http.server
import os
import sys


class Pages(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".html": "text/html; charset=utf-8",
                      ".gamead": "text/html; charset=utf-8"}

    def log_message(self, format, *args):
        sys.stderr.write("pages: %s\n" % (format % args))


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--dir", default=os.path.dirname(os.path.abspath(__file__)))
    a = p.parse_args()
    handler = functools.partial(Pages, directory=a.dir)
    with http.server.ThreadingHTTPServer(("127.0.0.1", a.port), handler) as httpd:
        print("serving pages on 127.0.0.1:%d" % httpd.server_address[1], flush=True)
        try:
            httpd.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
