"""Authenticode signatures made by the build (a throwaway authority's code-signing certificate),
detached signatures attached to a second build, and the build's refusals."""
import shutil
import subprocess

import pytest

from build_trees import PROGRAMS, REPO_ROOT, make_certificate_authority, one_line
from pe_file import PeFile

SIGNATURES_TOOL = REPO_ROOT / "tools" / "signatures.sh"


def verify(path, ca_certificate) -> subprocess.CompletedProcess:
    return subprocess.run(["osslsigncode", "verify", "-CAfile", str(ca_certificate), "-in", str(path)],
                          capture_output=True, text=True)


@pytest.fixture(scope="session")
def published(signed, tmp_path_factory):
    """The signed tree's signatures as the maker publishes them (tools/signatures.sh extract)."""
    tree, _ = signed
    folder = tmp_path_factory.mktemp("published")
    done = subprocess.run(["bash", str(SIGNATURES_TOOL), "extract", str(tree.folder), str(folder)],
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    return folder


@pytest.mark.parametrize("name", PROGRAMS)
def test_verifies_against_the_signing_authority_only(signed, tmp_path, name):
    tree, keys = signed
    checked = verify(tree.path(name), keys.ca_certificate)
    assert checked.returncode == 0, checked.stdout + checked.stderr
    assert "Signature verification: ok" in checked.stdout
    # The one date the signature holds is SOURCE_DATE_EPOCH's.
    assert "Signing time: Nov 14 22:13:20 2023 GMT" in checked.stdout
    stranger = make_certificate_authority(tmp_path / "other", "Some Other CA")
    assert verify(tree.path(name), stranger).returncode != 0


@pytest.mark.parametrize("name", PROGRAMS)
def test_a_changed_byte_fails_verification(signed, tmp_path, name):
    tree, keys = signed
    data = bytearray(tree.read(name))
    code = PeFile(bytes(data)).sections[0]
    data[code.raw_offset + code.raw_size // 2] ^= 0x01
    changed = tmp_path / name
    changed.write_bytes(bytes(data))
    checked = verify(changed, keys.ca_certificate)
    assert checked.returncode != 0
    assert "MISMATCH" in checked.stdout


def test_the_setup_carries_the_signed_uninstaller(signed):
    tree, _ = signed
    carried = PeFile(tree.read("setup.exe")).resource("EXE", "UNINSTALL")
    assert PeFile(carried).certificate_table != (0, 0)
    assert carried == tree.read("uninstall.exe")


def test_detached_signatures_on_a_second_build_give_the_same_signed_files(signed, published, second_tree, inputs):
    tree, _ = signed
    cmake_args = [f"-D{name}={value}" for name, value in inputs.items()]
    done = subprocess.run(["bash", str(SIGNATURES_TOOL), "attach", str(published), second_tree.arch,
                           str(second_tree.folder), "--", *cmake_args], capture_output=True, text=True)
    assert done.returncode == 0, done.stdout + done.stderr[-3000:]
    for name in PROGRAMS:
        assert second_tree.read(name) == tree.read(name), name


def _missing(folder):
    return folder / "missing.p12"


def _wrong_password(folder):
    path = folder / "wrong.txt"
    path.write_text("not the pass phrase\n")
    return path


def _signature_of_other_bytes(folder, published):
    """setup.exe's signature offered for uninstall.exe."""
    shutil.copy(published / "setup.exe.sig", folder / "uninstall.exe.sig")
    return folder


# name, options (from the keys, a scratch folder and the published signatures), what the build says
REFUSALS = [
    ("missing key file",
     lambda keys, tmp, pub: {"MORVALEN_SIGN_PKCS12": _missing(tmp), "MORVALEN_SIGN_PASSWORD_FILE": keys.password_file},
     "MORVALEN_SIGN_PKCS12 is \"{tmp}/missing.p12\", which names no file"),
    ("missing password file",
     lambda keys, tmp, pub: {"MORVALEN_SIGN_PKCS12": keys.pkcs12, "MORVALEN_SIGN_PASSWORD_FILE": tmp / "none.txt"},
     "MORVALEN_SIGN_PASSWORD_FILE is \"{tmp}/none.txt\", which names no file"),
    ("wrong password",
     lambda keys, tmp, pub: {"MORVALEN_SIGN_PKCS12": keys.pkcs12, "MORVALEN_SIGN_PASSWORD_FILE": _wrong_password(tmp)},
     "the password in MORVALEN_SIGN_PASSWORD_FILE (\"{tmp}/wrong.txt\") does not open MORVALEN_SIGN_PKCS12"),
    ("no published signature",
     lambda keys, tmp, pub: {"MORVALEN_SIGNATURE_DIR": tmp},
     "MORVALEN_SIGNATURE_DIR (\"{tmp}\") holds no uninstall.exe.sig"),
    ("signature of other bytes",
     lambda keys, tmp, pub: {"MORVALEN_SIGNATURE_DIR": _signature_of_other_bytes(tmp, pub)},
     "The signature {tmp}/uninstall.exe.sig was made for other bytes than this build's uninstall.exe"),
]


@pytest.mark.parametrize("options, says", [r[1:] for r in REFUSALS], ids=[r[0] for r in REFUSALS])
def test_a_signing_failure_stops_the_build_and_leaves_no_executable(signed, published, second_tree, inputs,
                                                                    tmp_path, options, says):
    _, keys = signed
    configured = second_tree.configure(**inputs, **options(keys, tmp_path, published))
    assert configured.returncode == 0, configured.stderr
    built = second_tree.build("uninstall")
    assert built.returncode != 0
    assert says.format(tmp=tmp_path) in one_line(built.stdout + built.stderr)
    assert not second_tree.path("uninstall.exe").exists()
    assert list(second_tree.folder.glob("*.signing")) == []
