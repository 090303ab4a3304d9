"""An RFC 3161 time-stamping authority on the loopback address for the signing tests: `openssl ts`
answers each request, behind a small HTTP handler in a thread of the test process. Its certificate
is issued by the given test authority."""
import subprocess
import tempfile
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path

CONFIG = """\
[ tsa ]
default_tsa = tsa_config
[ tsa_config ]
dir = {folder}
serial = $dir/serial
signer_cert = $dir/tsa.crt
signer_key = $dir/tsa.key
certs = {ca_certificate}
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256, sha384, sha512, sha1
accuracy = secs:1
ordering = yes
tsa_name = no
ess_cert_id_chain = no
ess_cert_id_alg = sha256
"""


def _openssl(*args, cwd):
    done = subprocess.run(["openssl", *args], cwd=cwd, capture_output=True, text=True)
    assert done.returncode == 0, done.stderr


class TimestampAuthority:
    """Use as a context manager: `url` answers while it is open."""

    def __init__(self, folder: Path, ca_folder: Path):
        self.folder = folder
        folder.mkdir(parents=True, exist_ok=True)
        if not (folder / "tsa.crt").exists():
            (folder / "tsa.ext").write_text("basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                                            "extendedKeyUsage=critical,timeStamping\n")
            _openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", "tsa.key", "-out", "tsa.csr",
                     "-subj", "/CN=Morvalen Test Time Stamps", cwd=folder)
            _openssl("x509", "-req", "-in", "tsa.csr", "-CA", ca_folder / "ca.crt", "-CAkey", ca_folder / "ca.key",
                     "-CAcreateserial", "-days", "3650", "-extfile", "tsa.ext", "-out", "tsa.crt", cwd=folder)
        (folder / "serial").write_text("01\n")
        (folder / "tsa.cnf").write_text(CONFIG.format(folder=folder, ca_certificate=ca_folder / "ca.crt"))
        self.requests = 0
        self._server = None

    def _answer(self, query: bytes) -> bytes:
        with tempfile.TemporaryDirectory() as scratch:
            request, reply = Path(scratch) / "request.tsq", Path(scratch) / "reply.tsr"
            request.write_bytes(query)
            _openssl("ts", "-reply", "-config", self.folder / "tsa.cnf", "-queryfile", request,
                     "-out", reply, cwd=self.folder)
            self.requests += 1
            return reply.read_bytes()

    def __enter__(self):
        authority = self

        class Handler(BaseHTTPRequestHandler):
            def do_POST(self):
                query = self.rfile.read(int(self.headers.get("Content-Length", 0)))
                try:
                    body, status = authority._answer(query), 200
                except AssertionError:
                    body, status = b"", 500
                self.send_response(status)
                self.send_header("Content-Type", "application/timestamp-reply")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self._server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=self._server.serve_forever, daemon=True).start()
        self.url = f"http://127.0.0.1:{self._server.server_address[1]}/"
        return self

    def __exit__(self, *exc):
        self._server.shutdown()
        self._server.server_close()
