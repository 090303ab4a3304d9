"""Extra build trees of the Windows executables beside the usual build/<arch>, and the throwaway
signing authority the signing tests use. Shared with the end-to-end test of the signed setup."""
import os
import random
import subprocess
from dataclasses import dataclass
from pathlib import Path

from harness.locks import exclusive
from harness.wine import choose_build, host_runs_32bit

REPO_ROOT = Path(__file__).resolve().parents[2]

TREES = REPO_ROOT / "build" / "tests"
TOOLCHAINS = {"win32": "mingw-i686.cmake", "win64": "mingw-x86_64.cmake"}
PROGRAMS = ("uninstall.exe", "setup.exe")
# Inputs and signing options: every configure states all of them, so a tree's state
# never depends on what an earlier test left in its cache.
OPTIONS = ("MORVALEN_PRODUCT_IMAGE", "MORVALEN_RICHED32_DLL", "MORVALEN_SIGN_PKCS12",
           "MORVALEN_SIGN_PASSWORD_FILE", "MORVALEN_SIGN_COMMAND", "MORVALEN_SIGN_TIMESTAMP_URL",
           "MORVALEN_SIGN_CA_FILE", "MORVALEN_SIGNATURE_DIR")
# 2023-11-14 22:13:20 UTC: the signing time of the signed tree.
SIGNING_EPOCH = 1700000000
# The large image tree's product: the stand-in program with this many MiB of random bytes appended.
LARGE_IMAGE_MIB = 128


def runnable_arch() -> str:
    """The build Wine on this host runs, chosen as the end-to-end tests choose it: the one
    MV_WIN32_BUILD names, else i686 where the host runs 32-bit code."""
    return choose_build(host_runs_32bit()).arch


@dataclass
class BuildTree:
    folder: Path
    arch: str
    generator: str = "Unix Makefiles"

    def configure(self, **options) -> subprocess.CompletedProcess:
        args = ["cmake", "-G", self.generator, "-S", str(REPO_ROOT), "-B", str(self.folder),
                f"-DCMAKE_TOOLCHAIN_FILE={REPO_ROOT / 'cmake' / TOOLCHAINS[self.arch]}",
                "-DCMAKE_BUILD_TYPE=MinSizeRel"]
        args += [f"-D{name}={options.get(name, '')}" for name in OPTIONS]
        unknown = set(options) - set(OPTIONS)
        assert not unknown, unknown
        return subprocess.run(args, capture_output=True, text=True)

    def build(self, *targets, env: dict = None, umask: int = None) -> subprocess.CompletedProcess:
        """Builds (setup by default) with these variables added to the environment (None removes one)."""
        args = ["cmake", "--build", str(self.folder), "-j", "2", "--target", *(targets or ("setup",))]
        environment = {**os.environ, **(env or {})}
        environment = {name: value for name, value in environment.items() if value is not None}
        return subprocess.run(args, capture_output=True, text=True, env=environment,
                              preexec_fn=None if umask is None else lambda: os.umask(umask))

    def make(self, env: dict = None, umask: int = None, **options):
        """Configures with these options and builds both programs; fails with the tool's output."""
        for step in (lambda: self.configure(**options), lambda: self.build(env=env, umask=umask)):
            done = step()
            assert done.returncode == 0, done.stdout[-3000:] + done.stderr[-3000:]
        return self

    def unsigned(self, name: str) -> bytes:
        """The program as linked, before the release step signs it."""
        return (self.folder / "unsigned" / name).read_bytes()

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
    """A certificate authority and a code-signing certificate issued by it, as PKCS#12 (with the
    authority's certificate) and as key and certificate files."""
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
    done = subprocess.run(["openssl", *map(str, args)], cwd=cwd, capture_output=True, text=True)
    assert done.returncode == 0, done.stderr


# Extensions of the certificates the tests issue.
CODE_SIGNING = "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n"
TLS_SERVER = ("basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature,keyEncipherment\n"
              "extendedKeyUsage=serverAuth\n")
# Every test certificate is valid from 2020 to 2040 unless a test says otherwise, so that
# signatures dated SIGNING_EPOCH (2023) fall inside it.
VALID_FROM, VALID_UNTIL = "20200101000000Z", "20400101000000Z"


def make_test_keys(folder: Path, *options) -> Path:
    """tools/make-test-keys.sh: a new authority in folder, a code-signing certificate it issued (as
    the README's trial release makes them), and the authority's files to issue more (issue_certificate)."""
    done = subprocess.run(["bash", str(REPO_ROOT / "tools" / "make-test-keys.sh"), str(folder), *map(str, options)],
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stdout + done.stderr
    return folder


def make_certificate_authority(folder: Path, name: str) -> Path:
    """A self-signed authority (ca.key, ca.crt) in folder, able to issue more (issue_certificate)."""
    return make_test_keys(folder, "--ca-name", name) / "ca.crt"


def issue_certificate(ca_folder: Path, out: Path, subject: str, extensions: str, csr: Path = None,
                      valid_from: str = VALID_FROM, valid_until: str = VALID_UNTIL) -> Path:
    """Issues out (PEM) for the request csr, or for a new key written beside it (out with .key)."""
    if csr is None:
        csr = out.with_suffix(".csr")
        _openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", out.with_suffix(".key"), "-out", csr,
                 "-subj", subject, cwd=ca_folder)
    extension_file = out.with_suffix(".ext")
    extension_file.write_text(extensions)
    _openssl("ca", "-batch", "-config", "ca.cnf", "-cert", "ca.crt", "-keyfile", "ca.key", "-startdate", valid_from,
             "-enddate", valid_until, "-extfile", extension_file, "-in", csr, "-out", out, cwd=ca_folder)
    return out


def make_pkcs12(certificate: Path, key: Path, ca_certificate: Path, password_file: Path, out: Path) -> Path:
    _openssl("pkcs12", "-export", "-inkey", key, "-in", certificate, "-certfile", ca_certificate,
             "-passout", f"file:{password_file}", "-out", f"{out}.part", cwd=out.parent)
    Path(f"{out}.part").rename(out)
    return out


def make_signing_keys(folder: Path) -> SigningKeys:
    """Made once per folder: the signed tree's signatures stay valid while its keys exist."""
    keys = SigningKeys(folder)
    if not keys.pkcs12.exists():
        make_test_keys(folder, "--valid-from", VALID_FROM, "--valid-until", VALID_UNTIL)
    return keys


def signed_build(arch: str) -> tuple:
    """build/tests/signed-<arch>: the usual inputs, signed with the test authority's
    certificate at SIGNING_EPOCH. Returns (tree, keys)."""
    tree = BuildTree(TREES / f"signed-{arch}", arch)
    # Parallel test processes share the tree: one builds it, the others wait.
    with exclusive(f"signed-{arch}"):
        fresh_keys = not (tree.folder / "signing-keys" / "signer.p12").exists()
        keys = make_signing_keys(tree.folder / "signing-keys")
        if fresh_keys:
            # Files signed with keys that no longer exist are signed again.
            for name in PROGRAMS:
                tree.path(name).unlink(missing_ok=True)
        tree.make(env={"SOURCE_DATE_EPOCH": str(SIGNING_EPOCH)}, **cached_inputs(REPO_ROOT / "build" / arch),
                  MORVALEN_SIGN_PKCS12=keys.pkcs12, MORVALEN_SIGN_PASSWORD_FILE=keys.password_file)
    return tree, keys


def _head(path: Path, size: int) -> bytes:
    with open(path, "rb") as file:
        return file.read(size)


def large_image_build(usual: Path, arch: str) -> tuple:
    """build/tests/large-image-<arch>: a build whose product image is the stand-in program of the
    usual build folder `usual` with LARGE_IMAGE_MIB of random bytes appended (still a PE of the
    build's machine), reused between runs. Returns (tree, image)."""
    TREES.mkdir(parents=True, exist_ok=True)
    image = TREES / f"large-image-{arch}.exe"
    tree = BuildTree(TREES / f"large-image-{arch}", arch)
    with exclusive(f"large-image-{arch}"):
        standin = (usual / "standin_product.exe").read_bytes()
        size = len(standin) + (LARGE_IMAGE_MIB << 20)
        if not image.exists() or image.stat().st_size != size or _head(image, len(standin)) != standin:
            image.write_bytes(standin + random.Random(LARGE_IMAGE_MIB).randbytes(LARGE_IMAGE_MIB << 20))
        tree.make(MORVALEN_PRODUCT_IMAGE=str(image))
    return tree, image


if __name__ == "__main__":
    # tools/run-tests.sh: the trees several end-to-end tests share, built before the parallel
    # workers start (PYTHONPATH=tests/e2e:tests/build python3 -m build_trees).
    build = choose_build(host_runs_32bit())
    signed_build(build.arch)
    large_image_build(build.folder, build.arch)
