"""Extra build trees of the Windows executables beside the usual build/<arch>, and the throwaway
signing authority the signing tests use. Shared with the end-to-end test of the signed setup."""
import os
import subprocess
import sys
from dataclasses import dataclass
from pathlib import Path

REPO_ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO_ROOT / "tests" / "e2e"))
from harness.wine import choose_build, host_runs_32bit  # noqa: E402

TREES = REPO_ROOT / "build" / "tests"
TOOLCHAINS = {"win32": "mingw-i686.cmake", "win64": "mingw-x86_64.cmake"}
PROGRAMS = ("uninstall.exe", "setup.exe")
# Inputs and signing options: every configure states all of them, so a tree's state
# never depends on what an earlier test left in its cache.
OPTIONS = ("MORVALEN_PRODUCT_IMAGE", "MORVALEN_RICHED32_DLL", "MORVALEN_SIGN_PKCS12",
           "MORVALEN_SIGN_PASSWORD_FILE", "MORVALEN_SIGN_TIMESTAMP_URL", "MORVALEN_SIGNATURE_DIR")
# 2023-11-14 22:13:20 UTC: the signing time of the signed tree.
SIGNING_EPOCH = 1700000000


def runnable_arch() -> str:
    """The build Wine on this host runs, chosen as the end-to-end tests choose it: the one
    MV_WIN32_BUILD names, else i686 where the host runs 32-bit code."""
    return choose_build(host_runs_32bit()).arch


@dataclass
class BuildTree:
    folder: Path
    arch: str

    def configure(self, **options) -> subprocess.CompletedProcess:
        args = ["cmake", "-S", str(REPO_ROOT), "-B", str(self.folder),
                f"-DCMAKE_TOOLCHAIN_FILE={REPO_ROOT / 'cmake' / TOOLCHAINS[self.arch]}",
                "-DCMAKE_BUILD_TYPE=MinSizeRel"]
        args += [f"-D{name}={options.get(name, '')}" for name in OPTIONS]
        unknown = set(options) - set(OPTIONS)
        assert not unknown, unknown
        return subprocess.run(args, capture_output=True, text=True)

    def build(self, *targets, env: dict = None) -> subprocess.CompletedProcess:
        args = ["cmake", "--build", str(self.folder), "-j", "2", "--target", *(targets or ("setup",))]
        return subprocess.run(args, capture_output=True, text=True, env={**os.environ, **(env or {})})

    def make(self, env: dict = None, **options):
        """Configures with these options and builds both programs; fails with the tool's output."""
        for step in (lambda: self.configure(**options), lambda: self.build(env=env)):
            done = step()
            assert done.returncode == 0, done.stdout[-3000:] + done.stderr[-3000:]
        return self

    def path(self, name: str) -> Path:
        return self.folder / name

    def read(self, name: str) -> bytes:
        return self.path(name).read_bytes()


def one_line(text: str) -> str:
    """CMake wraps its messages; compare them with the line breaks taken out."""
    return " ".join(text.split())


def cached_inputs(tree: Path) -> dict:
    """The product image and rich-edit library a configured tree carries (its cache)."""
    values = {}
    cache = tree / "CMakeCache.txt"
    for line in cache.read_text().splitlines() if cache.exists() else []:
        name, _, value = line.partition("=")
        name = name.split(":")[0]
        if name in ("MORVALEN_PRODUCT_IMAGE", "MORVALEN_RICHED32_DLL") and value:
            values[name] = value
    return values


def reference_build(arch: str) -> BuildTree:
    """build/<arch>, the usual tree (tools/windows-build.sh), brought up to date."""
    tree = BuildTree(REPO_ROOT / "build" / arch, arch)
    if not (tree.folder / "CMakeCache.txt").exists():
        done = subprocess.run(["cmake", "--preset", arch], cwd=REPO_ROOT, capture_output=True, text=True)
        assert done.returncode == 0, done.stdout + done.stderr
    built = tree.build("setup", "uninstall")
    assert built.returncode == 0, built.stdout[-3000:] + built.stderr[-3000:]
    return tree


@dataclass
class SigningKeys:
    """A certificate authority and a code-signing certificate issued by it, as PKCS#12."""
    folder: Path

    @property
    def ca_certificate(self) -> Path:
        return self.folder / "ca.crt"

    @property
    def pkcs12(self) -> Path:
        return self.folder / "signer.p12"

    @property
    def password_file(self) -> Path:
        return self.folder / "password.txt"


def _openssl(*args, cwd: Path):
    done = subprocess.run(["openssl", *args], cwd=cwd, capture_output=True, text=True)
    assert done.returncode == 0, done.stderr


def make_certificate_authority(folder: Path, name: str) -> Path:
    folder.mkdir(parents=True, exist_ok=True)
    _openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.crt",
             "-days", "3650", "-subj", f"/CN={name}", "-addext", "basicConstraints=critical,CA:TRUE",
             "-addext", "keyUsage=critical,keyCertSign,cRLSign", cwd=folder)
    return folder / "ca.crt"


def make_signing_keys(folder: Path) -> SigningKeys:
    """Made once per folder: the signed tree's signatures stay valid while its keys exist."""
    keys = SigningKeys(folder)
    if keys.pkcs12.exists():
        return keys
    make_certificate_authority(folder, "Morvalen Test CA")
    (folder / "signer.ext").write_text(
        "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n")
    _openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", "signer.key", "-out", "signer.csr",
             "-subj", "/CN=Morvalen Studio", cwd=folder)
    _openssl("x509", "-req", "-in", "signer.csr", "-CA", "ca.crt", "-CAkey", "ca.key", "-CAcreateserial",
             "-days", "3650", "-extfile", "signer.ext", "-out", "signer.crt", cwd=folder)
    keys.password_file.write_text("a pass phrase with spaces\n")
    _openssl("pkcs12", "-export", "-inkey", "signer.key", "-in", "signer.crt", "-certfile", "ca.crt",
             "-passout", f"file:{keys.password_file}", "-out", "signer.p12.part", cwd=folder)
    (folder / "signer.p12.part").rename(keys.pkcs12)
    return keys


def signed_build(arch: str) -> tuple:
    """build/tests/signed-<arch>: the usual inputs, signed with the test authority's
    certificate at SIGNING_EPOCH. Returns (tree, keys)."""
    tree = BuildTree(TREES / f"signed-{arch}", arch)
    fresh_keys = not (tree.folder / "keys" / "signer.p12").exists()
    keys = make_signing_keys(tree.folder / "keys")
    if fresh_keys:
        # Files signed with keys that no longer exist are signed again.
        for name in PROGRAMS:
            tree.path(name).unlink(missing_ok=True)
    tree.make(env={"SOURCE_DATE_EPOCH": str(SIGNING_EPOCH)}, **cached_inputs(REPO_ROOT / "build" / arch),
              MORVALEN_SIGN_PKCS12=keys.pkcs12, MORVALEN_SIGN_PASSWORD_FILE=keys.password_file)
    return tree, keys
