"""A maker's bad input stops the configure step with a message that names the cache variable."""
import shutil
import struct

import pytest

from build_trees import TREES, BuildTree, one_line

OTHER_MACHINE = {"win32": (0x8664, "x86_64"), "win64": (0x014C, "i686 (i386)")}
IMAGE_FILE_EXECUTABLE_IMAGE, IMAGE_FILE_DLL = 0x0002, 0x2000


def pe_header(machine: int, characteristics: int) -> bytes:
    """The headers a loader reads first: MZ, the offset of "PE", the file header."""
    dos = bytearray(b"MZ" + bytes(62))
    dos[0x3C:0x40] = struct.pack("<I", 64)
    return bytes(dos) + b"PE\0\0" + struct.pack("<HHIIIHH", machine, 0, 0, 0, 0, 0, characteristics) + bytes(256)


@pytest.fixture(scope="module")
def tree(arch):
    return BuildTree(TREES / f"configure-check-{arch}", arch)


# cache variable, how the file is made (scratch folder, arch, usual build), what configure says
CASES = [
    ("MORVALEN_PRODUCT_IMAGE", lambda tmp, arch, ref: tmp / "Morvalen.exe", "which names no file"),
    ("MORVALEN_PRODUCT_IMAGE", lambda tmp, arch, ref: tmp, "which names no file"),
    ("MORVALEN_RICHED32_DLL", lambda tmp, arch, ref: tmp / "riched32.dll", "which names no file"),
    ("MORVALEN_PRODUCT_IMAGE", lambda tmp, arch, ref: write(tmp / "readme.txt", b"Morvalen\n" * 20),
     'which is not a Windows executable (it does not start with "MZ")'),
    ("MORVALEN_RICHED32_DLL", lambda tmp, arch, ref: write(tmp / "dos.exe", b"MZ" + bytes(200)),
     'which is not a Windows executable (an MZ file without the "PE" signature'),
    ("MORVALEN_PRODUCT_IMAGE", lambda tmp, arch, ref: write(tmp / "other.exe", pe_header(
        OTHER_MACHINE[arch][0], IMAGE_FILE_EXECUTABLE_IMAGE)), "a Windows executable for {other}; this build makes"),
    ("MORVALEN_RICHED32_DLL", lambda tmp, arch, ref: write(tmp / "other.dll", pe_header(
        OTHER_MACHINE[arch][0], IMAGE_FILE_EXECUTABLE_IMAGE | IMAGE_FILE_DLL)),
     "a Windows executable for {other}; this build makes"),
    ("MORVALEN_PRODUCT_IMAGE", lambda tmp, arch, ref: ref.path("riched32_standin.dll"),
     "a library (DLL), where a program is needed"),
    ("MORVALEN_RICHED32_DLL", lambda tmp, arch, ref: ref.path("standin_product.exe"),
     "a program, where a library (DLL) is needed"),
]


def write(path, data: bytes):
    path.write_bytes(data)
    return path


@pytest.mark.parametrize("variable, make, says", CASES)
def test_bad_carried_file_stops_configure_naming_the_variable(tree, arch, reference, tmp_path,
                                                              variable, make, says):
    path = make(tmp_path, arch, reference)
    done = tree.configure(**{variable: path})
    assert done.returncode != 0
    message = one_line(done.stderr)
    assert f'{variable} is "{path}"' in message
    assert says.format(other=OTHER_MACHINE[arch][1]) in message


def test_programs_of_this_architecture_are_accepted(tree, reference):
    done = tree.configure(MORVALEN_PRODUCT_IMAGE=reference.path("standin_product.exe"),
                          MORVALEN_RICHED32_DLL=reference.path("riched32_standin.dll"))
    assert done.returncode == 0, done.stderr


@pytest.mark.parametrize("options, says", [
    ({"MORVALEN_SIGN_PKCS12": "/k.p12"}, "MORVALEN_SIGN_PKCS12 is set but MORVALEN_SIGN_PASSWORD_FILE is not"),
    ({"MORVALEN_SIGN_PKCS12": "/k.p12", "MORVALEN_SIGN_PASSWORD_FILE": "/p", "MORVALEN_SIGNATURE_DIR": "/s"},
     "MORVALEN_SIGN_PKCS12 and MORVALEN_SIGNATURE_DIR are both set"),
], ids=["key without password file", "key and detached signatures"])
def test_contradictory_signing_options_stop_configure(tree, options, says):
    done = tree.configure(**options)
    assert done.returncode != 0
    assert says in one_line(done.stderr)


def test_a_carried_file_replaced_after_configure_stops_the_build(second_tree, inputs, reference, tmp_path):
    image = tmp_path / "Morvalen.exe"
    shutil.copy(reference.path("standin_product.exe"), image)
    second_tree.make(**{**inputs, "MORVALEN_PRODUCT_IMAGE": image})
    image.write_bytes(b"Morvalen\n" * 20)
    built = second_tree.build()
    assert built.returncode != 0
    message = one_line(built.stdout + built.stderr)
    assert f'MORVALEN_PRODUCT_IMAGE is "{image}", which is not a Windows executable (it does not start with "MZ")' \
        in message
    assert b"Morvalen\n" * 20 not in second_tree.read("setup.exe")
