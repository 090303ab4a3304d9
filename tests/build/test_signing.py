"""Authenticode signatures made by the build (a throwaway authority's certificates: in a PKCS#12
file, and on a SoftHSM2 token through the signing command), time stamps from a loopback authority,
detached signatures attached to a second build, re-signing, and the build's refusals."""
import os
import re
import shutil
import stat
import subprocess
import time

import pytest

from build_trees import (CODE_SIGNING, PROGRAMS, REPO_ROOT, SIGNING_EPOCH, TLS_SERVER, issue_certificate,
                         make_certificate_authority, make_pkcs12, make_signing_keys, one_line)
from pe_file import PeFile
from timestamp_authority import TimestampAuthority

SIGNATURES_TOOL = REPO_ROOT / "tools" / "signatures.sh"
PKCS11_TOOL = REPO_ROOT / "tools" / "sign-pkcs11.sh"
SOFTHSM_MODULE = "/usr/lib/softhsm/libsofthsm2.so"
AT_SIGNING_EPOCH = {"SOURCE_DATE_EPOCH": str(SIGNING_EPOCH)}


def verify(path, ca_certificate) -> subprocess.CompletedProcess:
    return subprocess.run(["osslsigncode", "verify", "-CAfile", str(ca_certificate), "-TSA-CAfile",
                           str(ca_certificate), "-in", str(path)], capture_output=True, text=True)


def signing_time(path, ca_certificate) -> str:
    checked = verify(path, ca_certificate)
    assert checked.returncode == 0, checked.stdout + checked.stderr
    return re.search(r"Signing time: (.*)", checked.stdout).group(1).strip()


def cmake_list(items) -> str:
    """A CMake list of these texts, each kept whole (the key's URI holds semicolons)."""
    return ";".join(item.replace(";", "\\;") for item in items)


def built(tree, *targets, env=None):
    done = tree.build(*targets, env=env)
    assert done.returncode == 0, done.stdout[-3000:] + done.stderr[-3000:]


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
def test_signed_and_unsigned_programs_have_the_same_executable_mode(signed, name):
    tree, _ = signed
    mode = stat.S_IMODE(tree.path(name).stat().st_mode)
    assert mode == stat.S_IMODE((tree.folder / "unsigned" / name).stat().st_mode)
    assert mode & 0o111 == 0o111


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


@pytest.fixture(scope="session")
def softhsm_token(signed, tmp_path_factory):
    """A SoftHSM2 token holding a key made on it, with a code-signing certificate for it from the
    signed tree's authority. Returns (environment, signing command arguments before the files)."""
    _, keys = signed
    for tool in ("softhsm2-util", "pkcs11-tool"):
        if not shutil.which(tool) or not os.path.exists(SOFTHSM_MODULE):
            pytest.fail(f"{tool} and {SOFTHSM_MODULE} are needed (tools/install-deps.sh)")
    folder = tmp_path_factory.mktemp("token")
    (folder / "tokens").mkdir()
    (folder / "softhsm2.conf").write_text(f"directories.tokendir = {folder / 'tokens'}\n"
                                          "objectstore.backend = file\nlog.level = ERROR\n")
    env = {**os.environ, "SOFTHSM2_CONF": str(folder / "softhsm2.conf")}

    def run(*args):
        done = subprocess.run(args, capture_output=True, text=True, env=env, cwd=folder)
        assert done.returncode == 0, done.stdout + done.stderr
    run("softhsm2-util", "--init-token", "--free", "--label", "Morvalen", "--pin", "4711", "--so-pin", "271828")
    run("pkcs11-tool", "--module", SOFTHSM_MODULE, "--token-label", "Morvalen", "--login", "--pin", "4711",
        "--keypairgen", "--key-type", "rsa:2048", "--label", "signing", "--id", "01")
    key = "pkcs11:token=Morvalen;object=signing;type=private"
    run("openssl", "req", "-new", "-engine", "pkcs11", "-keyform", "engine", "-key", f"{key};pin-value=4711",
        "-subj", "/CN=Morvalen Studio", "-out", "token.csr")
    certificate = issue_certificate(keys.folder, folder / "token.crt", "", CODE_SIGNING, csr=folder / "token.csr")
    chain = folder / "token-chain.pem"
    chain.write_text(certificate.read_text() + keys.ca_certificate.read_text())
    (folder / "pin.txt").write_text("4711\n")
    command = [str(PKCS11_TOOL), "--module", SOFTHSM_MODULE, "--key", key, "--cert", str(chain),
               "--pin-file", str(folder / "pin.txt")]
    return {"SOFTHSM2_CONF": env["SOFTHSM2_CONF"]}, command


def test_a_key_on_a_token_signs_through_the_command_with_a_time_stamp(signed, softhsm_token, second_tree, inputs,
                                                                     tmp_path):
    _, keys = signed
    env, command = softhsm_token
    with TimestampAuthority(tmp_path / "tsa", keys.folder) as authority:
        second_tree.make(env={**env, **AT_SIGNING_EPOCH}, **inputs, MORVALEN_SIGN_CA_FILE=keys.ca_certificate,
                         MORVALEN_SIGN_COMMAND=cmake_list(command + ["--timestamp", authority.url]))
        assert authority.requests == 2
    for name in PROGRAMS:
        checked = verify(second_tree.path(name), keys.ca_certificate)
        assert checked.returncode == 0, checked.stdout + checked.stderr
        assert "Subject: /CN=Morvalen Studio" in checked.stdout
        assert "Timestamp Server Signature verification: ok" in checked.stdout
        assert "Signing time: Nov 14 22:13:20 2023 GMT" in checked.stdout
        assert second_tree.unsigned(name) != second_tree.read(name)
    carried = PeFile(second_tree.read("setup.exe")).resource("EXE", "UNINSTALL")
    assert carried == second_tree.read("uninstall.exe")


def test_the_key_files_time_stamp_verifies(signed, second_tree, inputs, tmp_path):
    _, keys = signed
    with TimestampAuthority(tmp_path / "tsa", keys.folder) as authority:
        second_tree.configure(**inputs, MORVALEN_SIGN_PKCS12=keys.pkcs12, MORVALEN_SIGN_PASSWORD_FILE=keys.password_file,
                              MORVALEN_SIGN_TIMESTAMP_URL=authority.url, MORVALEN_SIGN_CA_FILE=keys.ca_certificate)
        built(second_tree, "uninstall", env=AT_SIGNING_EPOCH)
        assert authority.requests == 1
    checked = verify(second_tree.path("uninstall.exe"), keys.ca_certificate)
    assert checked.returncode == 0, checked.stdout
    stamped = re.search(r"Timestamp time: (.*)", checked.stdout).group(1)
    assert time.strptime(stamped.strip(), "%b %d %H:%M:%S %Y GMT").tm_year >= 2024  # now, not the signing time
    assert "Timestamp Server Signature verification: ok" in checked.stdout


def test_a_new_key_at_the_same_path_or_a_new_date_signs_again(signed, second_tree, inputs, tmp_path):
    _, keys = signed
    key = tmp_path / "morvalen.p12"
    shutil.copy(keys.pkcs12, key)
    second_tree.configure(**inputs, MORVALEN_SIGN_PKCS12=key, MORVALEN_SIGN_PASSWORD_FILE=keys.password_file)
    built(second_tree, env=AT_SIGNING_EPOCH)
    assert verify(second_tree.path("setup.exe"), keys.ca_certificate).returncode == 0

    # The key renewed in place, under another authority.
    renewed = make_certificate_authority(tmp_path / "renewed", "Morvalen Renewed CA").parent
    issue_certificate(renewed, renewed / "signer.crt", "/CN=Morvalen Studio", CODE_SIGNING)
    make_pkcs12(renewed / "signer.crt", renewed / "signer.key", renewed / "ca.crt", keys.password_file, key)
    built(second_tree, env=AT_SIGNING_EPOCH)
    for name in PROGRAMS:
        assert verify(second_tree.path(name), renewed / "ca.crt").returncode == 0, name
        assert verify(second_tree.path(name), keys.ca_certificate).returncode != 0, name

    built(second_tree, env={"SOURCE_DATE_EPOCH": str(SIGNING_EPOCH + 86400)})
    assert signing_time(second_tree.path("setup.exe"), renewed / "ca.crt") == "Nov 15 22:13:20 2023 GMT"
    # Empty is unset: the time of signing, not 1 January 1970.
    before = time.time()
    built(second_tree, env={"SOURCE_DATE_EPOCH": ""})
    signed_at = signing_time(second_tree.path("uninstall.exe"), renewed / "ca.crt")
    assert time.mktime(time.strptime(signed_at, "%b %d %H:%M:%S %Y GMT")) - time.timezone >= before - 5
    # Nothing changed: nothing is signed again.
    stamp = second_tree.path("uninstall.exe").stat().st_mtime_ns
    built(second_tree, env={"SOURCE_DATE_EPOCH": ""})
    assert second_tree.path("uninstall.exe").stat().st_mtime_ns == stamp


def _missing(folder):
    return folder / "missing.p12"


def _wrong_password(folder):
    path = folder / "wrong.txt"
    path.write_text("not the pass phrase\n")
    return path


def _published_copy(folder, published):
    for name in ("uninstall.exe.sig", "setup.exe.sig", "SHA256SUMS"):
        shutil.copy(published / name, folder / name)
    return folder


def _signature_of_other_bytes(folder, published):
    """setup.exe's signature offered for uninstall.exe."""
    _published_copy(folder, published)
    shutil.copy(published / "setup.exe.sig", folder / "uninstall.exe.sig")
    return folder


def _damaged_signature(folder, published):
    """One byte changed inside the signature value (the signer's RSA signature ends the file)."""
    _published_copy(folder, published)
    data = bytearray((folder / "uninstall.exe.sig").read_bytes())
    data[-10] ^= 0x01
    (folder / "uninstall.exe.sig").write_bytes(bytes(data))
    return folder


def _without_sums(folder, published):
    _published_copy(folder, published)
    (folder / "SHA256SUMS").unlink()
    return folder


def _p12_with(keys, folder, extensions, **validity):
    certificate = issue_certificate(keys.folder, folder / "other.crt", "/CN=Morvalen Studio", extensions, **validity)
    return make_pkcs12(certificate, folder / "other.key", keys.ca_certificate, keys.password_file, folder / "other.p12")


def _with_key(keys, p12, **more):
    return {"MORVALEN_SIGN_PKCS12": p12, "MORVALEN_SIGN_PASSWORD_FILE": keys.password_file, **more}


# name, options (from the keys, a scratch folder and the published signatures), what the build says
REFUSALS = [
    ("missing key file",
     lambda keys, tmp, pub: _with_key(keys, _missing(tmp)),
     "MORVALEN_SIGN_PKCS12 is \"{tmp}/missing.p12\", which names no file"),
    ("missing password file",
     lambda keys, tmp, pub: {"MORVALEN_SIGN_PKCS12": keys.pkcs12, "MORVALEN_SIGN_PASSWORD_FILE": tmp / "none.txt"},
     "MORVALEN_SIGN_PASSWORD_FILE is \"{tmp}/none.txt\", which names no file"),
    ("wrong password",
     lambda keys, tmp, pub: {"MORVALEN_SIGN_PKCS12": keys.pkcs12, "MORVALEN_SIGN_PASSWORD_FILE": _wrong_password(tmp)},
     "the password in MORVALEN_SIGN_PASSWORD_FILE (\"{tmp}/wrong.txt\") does not open MORVALEN_SIGN_PKCS12"),
    ("certificate for TLS servers",
     lambda keys, tmp, pub: _with_key(keys, _p12_with(keys, tmp, TLS_SERVER)),
     "its signer's certificate is not for code signing"),
    ("certificate expired before SOURCE_DATE_EPOCH",
     lambda keys, tmp, pub: _with_key(keys, _p12_with(keys, tmp, CODE_SIGNING, valid_until="20210101000000Z")),
     "it is dated SOURCE_DATE_EPOCH=1700000000 (Nov 14 22:13:20 2023 GMT, from the build's environment), and its "
     "signer's certificate /CN=Morvalen Studio (as the signature carries it) is valid only from Jan 1 00:00:00 2020 "
     "GMT until Jan 1 00:00:00 2021 GMT, so a signature dated then does not verify. The certificate had expired by "
     "then: sign with one that was valid at that time."),
    # A certificate renewed after the commit that SOURCE_DATE_EPOCH dates: the way out is named.
    ("certificate issued after SOURCE_DATE_EPOCH",
     lambda keys, tmp, pub: _with_key(keys, _p12_with(keys, tmp, CODE_SIGNING, valid_from="20250101000000Z")),
     "it is dated SOURCE_DATE_EPOCH=1700000000 (Nov 14 22:13:20 2023 GMT, from the build's environment), and its "
     "signer's certificate /CN=Morvalen Studio (as the signature carries it) is valid only from Jan 1 00:00:00 2025 "
     "GMT until Jan 1 00:00:00 2040 GMT, so a signature dated then does not verify. Give SOURCE_DATE_EPOCH a time "
     "within that period, e.g. SOURCE_DATE_EPOCH=1735689600 (the certificate's first second, which every rebuild "
     "signed with this certificate can repeat), or leave it unset or empty to date the signature at the time of "
     "signing."),
    ("another authority named",
     lambda keys, tmp, pub: _with_key(keys, keys.pkcs12, MORVALEN_SIGN_CA_FILE=make_certificate_authority(
         tmp / "other", "Some Other CA")),
     "it does not verify at its signing time Nov 14 22:13:20 2023 GMT (SOURCE_DATE_EPOCH=1700000000 from the "
     "build's environment) against MORVALEN_SIGN_CA_FILE (\"{tmp}/other/ca.crt\"), and its signer's certificate "
     "/CN=Morvalen Studio is valid from Jan 1 00:00:00 2020 GMT until Jan 1 00:00:00 2040 GMT (as the signature "
     "carries it)"),
    ("failing signing command",
     lambda keys, tmp, pub: {"MORVALEN_SIGN_COMMAND": "false"},
     "Cannot sign uninstall.exe with MORVALEN_SIGN_COMMAND"),
    ("command that signs nothing",
     lambda keys, tmp, pub: {"MORVALEN_SIGN_COMMAND": "cp"},
     "The signature of uninstall.exe made with MORVALEN_SIGN_COMMAND does not hold: it carries no signature"),
    ("no published signature",
     lambda keys, tmp, pub: {"MORVALEN_SIGNATURE_DIR": tmp},
     "MORVALEN_SIGNATURE_DIR (\"{tmp}\") holds no uninstall.exe.sig"),
    ("signature of other bytes",
     lambda keys, tmp, pub: {"MORVALEN_SIGNATURE_DIR": _signature_of_other_bytes(tmp, pub)},
     "The signature {tmp}/uninstall.exe.sig was made for other bytes than this build's uninstall.exe"),
    ("damaged signature",
     lambda keys, tmp, pub: {"MORVALEN_SIGNATURE_DIR": _damaged_signature(tmp, pub)},
     "The signature of uninstall.exe made from {tmp}/uninstall.exe.sig does not hold: it does not verify"),
    ("no SHA256SUMS",
     lambda keys, tmp, pub: {"MORVALEN_SIGNATURE_DIR": _without_sums(tmp, pub)},
     "MORVALEN_SIGNATURE_DIR (\"{tmp}\") holds no SHA256SUMS"),
]


@pytest.mark.parametrize("options, says", [r[1:] for r in REFUSALS], ids=[r[0] for r in REFUSALS])
def test_a_signing_failure_stops_the_build_and_leaves_no_executable(signed, published, second_tree, inputs,
                                                                    tmp_path, options, says):
    _, keys = signed
    configured = second_tree.configure(**inputs, **options(keys, tmp_path, published))
    assert configured.returncode == 0, configured.stderr
    built = second_tree.build("uninstall", env=AT_SIGNING_EPOCH)
    assert built.returncode != 0
    assert says.format(tmp=tmp_path) in one_line(built.stdout + built.stderr)
    assert not second_tree.path("uninstall.exe").exists()
    assert list(second_tree.folder.glob("*.signing*")) == []
