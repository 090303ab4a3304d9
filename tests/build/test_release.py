"""The README's release, start to end, as its maker follows it: in a clone of this checkout, a fresh
throwaway certificate from tools/make-test-keys.sh, a real i386 program and library (Wine's
notepad.exe and riched20.dll), SOURCE_DATE_EPOCH from the commit, `cmake --preset release` and its
build, the signatures verified, then tools/run-setup.sh --build build/release. The clone lives in
build/tests/release-clone and is kept between runs, so a run rebuilds only what changed."""
import os
import re
import shutil
import subprocess
from pathlib import Path

import pytest

from build_trees import REPO_ROOT, TREES, one_line, runnable_arch

WINE_I386 = Path("/usr/lib/i386-linux-gnu/wine/i386-windows")
PRODUCT, LIBRARY = WINE_I386 / "notepad.exe", WINE_I386 / "riched20.dll"
CLONE = TREES / "release-clone"
SECTION = "### A release, start to end"


def release_commands(keys: Path) -> str:
    """The README's release commands as written, with this test's files for the placeholders."""
    readme = (REPO_ROOT / "README.md").read_text()
    assert SECTION in readme, f"README.md has no section \"{SECTION}\""
    section = readme.split(SECTION, 1)[1]
    block = re.search(r"\n\n((?:    .*\n)+)", section).group(1)
    commands = "\n".join(line[4:] for line in block.splitlines())
    for placeholder, path in (("/path/to/Morvalen.exe", PRODUCT), ("/path/to/riched32.dll", LIBRARY),
                              ("/secure/trial-keys", keys)):
        assert placeholder in commands, placeholder
        commands = commands.replace(placeholder, str(path))
    return commands


def refresh_clone() -> Path:
    """A clone at this checkout's commit, its files as the checkout has them now (changed ones
    rewritten, so that make sees them as new)."""
    if not (CLONE / ".git").exists():
        shutil.rmtree(CLONE, ignore_errors=True)
        subprocess.run(["git", "clone", "-q", "--no-checkout", str(REPO_ROOT), str(CLONE)], check=True)
    subprocess.run(["git", "-C", str(CLONE), "fetch", "-q", str(REPO_ROOT), "HEAD"], check=True)
    subprocess.run(["git", "-C", str(CLONE), "reset", "-q", "--soft", "FETCH_HEAD"], check=True)
    listed = ["git", "-C", str(REPO_ROOT), "ls-files", "-z", "--cached", "--others", "--exclude-standard"]
    tracked = subprocess.run(listed, capture_output=True, check=True).stdout.decode().split("\0")
    names = [name for name in tracked if name and (REPO_ROOT / name).is_file()]
    for name in names:
        source, target = REPO_ROOT / name, CLONE / name
        if not target.is_file() or target.read_bytes() != source.read_bytes():
            target.parent.mkdir(parents=True, exist_ok=True)
            shutil.copy(source, target)
    # Files the checkout no longer has go too: the build finds sources by globbing.
    copied = CLONE / ".git" / "release-test-files"
    for name in set(copied.read_text().splitlines() if copied.exists() else ()) - set(names):
        (CLONE / name).unlink(missing_ok=True)
    copied.write_text("\n".join(names))
    return CLONE


def bash(script: str, cwd: Path, timeout: float = 1500) -> subprocess.CompletedProcess:
    """Runs like a maker's shell without a display: run-setup then drives the setup itself."""
    env = {name: value for name, value in os.environ.items()
           if name not in ("DISPLAY", "SOURCE_DATE_EPOCH", "MV_WIN32_BUILD")}
    return subprocess.run(["bash", "-euo", "pipefail", "-c", script], cwd=cwd, env=env, capture_output=True,
                          text=True, timeout=timeout)


def cache_and_programs(tree: Path) -> dict:
    """What a release must leave alone in another tree: its cache and its programs."""
    return {path.name: path.read_bytes() for path in
            [tree / "CMakeCache.txt", tree / "setup.exe", tree / "uninstall.exe"] if path.exists()}


@pytest.fixture(scope="module")
def clone():
    if runnable_arch() != "win32":
        pytest.skip("the release is the i686 build, and Wine on this host cannot run 32-bit programs")
    for needed in (PRODUCT, LIBRARY):
        if not needed.is_file():
            pytest.fail(f"{needed} is missing (Debian package wine32)")
    folder = refresh_clone()
    # The tests' tree beside the release, configured with the stand-ins.
    done = bash("cmake --preset win32 '-UMORVALEN_*' >/dev/null", folder)
    assert done.returncode == 0, done.stdout + done.stderr
    return folder


def test_the_readmes_release_signs_and_installs_a_real_product(clone, tmp_path):
    keys = tmp_path / "trial-keys"
    tests_tree = cache_and_programs(clone / "build" / "win32")

    done = bash(release_commands(keys), clone)
    output = done.stdout + done.stderr
    assert done.returncode == 0, output[-6000:]

    release = clone / "build" / "release"
    # Signed, and verifying against the new authority only.
    for name in ("uninstall.exe", "setup.exe"):
        checked = subprocess.run(["osslsigncode", "verify", "-CAfile", str(keys / "ca.crt"), "-in",
                                  str(release / name)], capture_output=True, text=True)
        assert checked.returncode == 0, checked.stdout + checked.stderr
        commit_time = bash("git log -1 --format=%ct", clone).stdout.strip()
        signed_at = re.search(r"Signing time: (.*)", checked.stdout).group(1).strip()
        assert bash(f"date -u -d '{signed_at}' +%s", clone).stdout.strip() == commit_time
    assert cache_and_programs(clone / "build" / "win32") == tests_tree

    # run-setup installed the real product, started it and closed it, and listed what it installed.
    sizes = {"Morvalen.exe": PRODUCT.stat().st_size, "riched32.dll": LIBRARY.stat().st_size,
             "uninstall.exe": (release / "uninstall.exe").stat().st_size}
    files = dict(re.findall(r"^  (\S+) +(\d+) bytes$", done.stdout.split("\nFiles in ")[1], re.MULTILINE))
    assert {name: int(size) for name, size in files.items()} == sizes
    assert re.search(r"^The product started: process \d+ \(Morvalen\.exe\)\.$", done.stdout, re.MULTILINE)
    assert re.search(r"^Its first window: class Notepad, title \".*\", (NOT )?in front\.$", done.stdout, re.MULTILINE)
    assert "Asked to close (WM_CLOSE), the product ended, exit code 0." in done.stdout
    assert "setup.exe ended with exit code 0." in done.stdout
    entry = done.stdout.split("\nUninstall entry ")[1].split("\n\n")[0]
    for value in ("DisplayName      REG_SZ    Morvalen", "UninstallString  REG_SZ    C:\\Program Files\\Morvalen\\"
                  "uninstall.exe", "EstimatedSize    REG_DWORD " + str(sum(sizes.values()) >> 10)):
        assert value in entry
    shortcuts = done.stdout.split("\nShortcuts:\n")[1]
    for link in ("Programs\\Morvalen\\Morvalen.lnk", "Programs\\Morvalen\\Uninstall the program.lnk",
                 "Programs\\Morvalen\\Program's website.url", "C:\\users\\Public\\Desktop\\Morvalen.lnk"):
        assert link in shortcuts


def test_a_certificate_issued_after_the_commit_stops_the_release_with_the_way_out(clone, tmp_path):
    keys = tmp_path / "renewed-keys"
    made = bash(f"bash tools/make-test-keys.sh {keys} --valid-from now", clone)
    assert made.returncode == 0, made.stdout + made.stderr
    configure = (f"cmake --preset release -DMORVALEN_PRODUCT_IMAGE={PRODUCT} -DMORVALEN_RICHED32_DLL={LIBRARY} "
                 f"-DMORVALEN_SIGN_PKCS12={keys}/signer.p12 -DMORVALEN_SIGN_PASSWORD_FILE={keys}/password.txt "
                 f"-DMORVALEN_SIGN_CA_FILE={keys}/ca.crt >/dev/null")
    build = "cmake --build --preset release --target setup"

    refused = bash(f"{configure}\nSOURCE_DATE_EPOCH=$(git log -1 --format=%ct) {build}", clone)
    said = one_line(refused.stdout + refused.stderr)
    assert refused.returncode != 0
    commit_time = bash("git log -1 --format=%ct", clone).stdout.strip()
    first_second = bash(f"date -u -d \"$(openssl x509 -in {keys}/signer.crt -noout -startdate | cut -d= -f2)\" +%s",
                        clone).stdout.strip()
    assert (f"does not hold: it is dated SOURCE_DATE_EPOCH={commit_time} (" in said and
            ", from the build's environment), and its signer's certificate /CN=Morvalen Studio (as the signature "
            "carries it) is valid only from " in said and
            f"Give SOURCE_DATE_EPOCH a time within that period, e.g. SOURCE_DATE_EPOCH={first_second} "
            "(the certificate's first second" in said), said
    assert not (clone / "build" / "release" / "uninstall.exe").exists()

    # The way out it names signs, and verifies.
    signed = bash(f"SOURCE_DATE_EPOCH={first_second} {build}", clone)
    assert signed.returncode == 0, signed.stdout[-3000:] + signed.stderr[-3000:]
    for name in ("uninstall.exe", "setup.exe"):
        checked = subprocess.run(["osslsigncode", "verify", "-CAfile", str(keys / "ca.crt"), "-in",
                                  str(clone / "build" / "release" / name)], capture_output=True, text=True)
        assert checked.returncode == 0, checked.stdout + checked.stderr
