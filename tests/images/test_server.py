#!/usr/bin/env python3
"""HTTP server for the URL tests, on 127.0.0.1 and a free port.

Serves the files of the folder given as the first argument, and a few
special paths:
  /redirect-ok      302 to /corpus file gif_plain.gif
  /redirect-file    302 to a file: URL (a scheme the client must refuse)
  /redirect-dict    302 to a dict: URL (likewise)
  /agent            the request's User-Agent as the body
  /slow             a GIF header, then one byte every 0.2 s for 60 s
  /stall            20 bytes, then nothing for 30 s
  /endless          a GIF header, then bytes as fast as they go, without end
                    and without a length
  /page             a small HTML page
  /big              3 MB of bytes i * 7 + i // 256 (mod 256)
Prints "PORT n" on its first line. Stops by itself after 120 s.
"""
import http.server
import os
import sys
import threading
import time

ROOT = sys.argv[1]


def make_big():
    base = bytes((j * 7) % 256 for j in range(256))
    shifted = [bytes((k + off) % 256 for k in range(256)) for off in range(256)]
    return b"".join(base.translate(shifted[(b * 1793) % 256]) for b in range(3 * 4096))


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=ROOT, **kwargs)

    def log_message(self, *args):
        pass

    def _send(self, code, body=b"", headers=()):
        self.send_response(code)
        for k, v in headers:
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        p = self.path
        if p == "/redirect-ok":
            return self._send(302, headers=[("Location", "/gif_plain.gif")])
        if p == "/redirect-file":
            return self._send(302, headers=[("Location", "file:///etc/hostname")])
        if p == "/redirect-dict":
            return self._send(302, headers=[("Location", "dict://127.0.0.1/x")])
        if p == "/agent":
            return self._send(200, self.headers.get("User-Agent", "").encode())
        if p == "/big":
            return self._send(200, make_big())
        if p == "/page":
            return self._send(200, b"<html><body>a page, not a picture</body></html>")
        if p == "/endless":
            self.send_response(200)
            self.end_headers()
            block = b"\0" * 65536
            try:
                self.wfile.write(b"GIF89a")
                end = time.time() + 60
                while time.time() < end:
                    self.wfile.write(block)
            except (BrokenPipeError, ConnectionResetError):
                pass
            self.close_connection = True
            return
        if p in ("/slow", "/stall"):
            self.send_response(200)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            try:
                self.wfile.write(b"GIF89a" + b"\0" * 14)
                self.wfile.flush()
                end = time.time() + (60 if p == "/slow" else 30)
                while time.time() < end:
                    if p == "/slow":
                        self.wfile.write(b"\0")
                        self.wfile.flush()
                        time.sleep(0.2)
                    else:
                        time.sleep(0.5)
            except (BrokenPipeError, ConnectionResetError):
                pass
            return
        return super().do_GET()


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print("PORT", server.server_address[1], flush=True)
    threading.Timer(120, server.shutdown).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
