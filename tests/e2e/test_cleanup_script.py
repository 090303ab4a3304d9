"""The clean-up script as a user of the machine would attack it, and as a deployment tool runs it
(with the system's Temp folder): nothing planted where programs are looked up by name runs, nothing
planted under the script's name is written or deleted, and the script's own folder is shut to all but
Administrators and SYSTEM while it waits and is gone afterwards. Shipping i686 build, Russian locale."""
import os

import pytest

from product import DEFAULT_FOLDER
from uninstall_run import SCRIPT_NAME, SYSTEM_TEMP, check_script, lay_out_installation, script_path, uninstall

pytestmark = pytest.mark.wine_locale("ru")

MARKER = "C:\\planted-ran.txt"
PLANTED_BATCH = b"@echo off\r\necho %~f0 %* >> C:\\planted-ran.txt\r\n"
CLEANUP_SECURITY = "D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)"


def test_programs_planted_in_either_temp_folder_do_not_run(shipping_build, wine_prefix, driver, machine,
                                                           start_uninstaller):
    lay_out_installation(wine_prefix, driver, shipping_build, machine)
    marker = wine_prefix.host_path(MARKER)
    planted = shipping_build.exe("planted_program.exe").read_bytes()
    for temp in (machine.temp, SYSTEM_TEMP):
        (wine_prefix.host_path(temp) / "ping.exe").write_bytes(planted)
        (wine_prefix.host_path(temp) / "ping.bat").write_bytes(PLANTED_BATCH)
    # Each planted program leaves its mark when it runs.
    assert wine_prefix.run(SYSTEM_TEMP + "ping.exe") == 0
    assert wine_prefix.run("cmd", "/c", machine.temp + "ping.bat") == 0
    assert marker.read_bytes().count(b"\r\n") == 3, marker.read_bytes()
    marker.unlink()

    uninstall(start_uninstaller, DEFAULT_FOLDER)
    assert not marker.exists(), marker.read_bytes()
    for temp in (machine.temp, SYSTEM_TEMP):
        assert (wine_prefix.host_path(temp) / "ping.exe").read_bytes() == planted
        assert (wine_prefix.host_path(temp) / "ping.bat").read_bytes() == PLANTED_BATCH


def test_link_and_file_planted_under_the_script_name_are_neither_written_nor_deleted(
        shipping_build, wine_prefix, driver, machine, start_uninstaller):
    lay_out_installation(wine_prefix, driver, shipping_build, machine)
    victim = wine_prefix.host_path("C:\\") / "victim.txt"
    victim.write_bytes(b"the victim's bytes")
    link = wine_prefix.host_path(machine.temp) / SCRIPT_NAME
    link.symlink_to(victim)  # a link to Windows programs, see wine.md
    plain = wine_prefix.host_path(SYSTEM_TEMP) / SCRIPT_NAME
    plain.write_bytes(b"@echo someone else's script\r\n")

    uninstall(start_uninstaller, DEFAULT_FOLDER)
    assert victim.read_bytes() == b"the victim's bytes"
    assert link.is_symlink() and link.resolve() == victim.resolve()
    assert plain.read_bytes() == b"@echo someone else's script\r\n"


def test_script_folder_is_shut_to_all_but_administrators_and_system(shipping_build, wine_prefix, driver, machine,
                                                                    start_uninstaller):
    installation = lay_out_installation(wine_prefix, driver, shipping_build, machine)
    seen = {}

    def read_back(final):
        folder = script_path(wine_prefix)
        check_script(wine_prefix, installation.files["uninstall.exe"])
        seen["xattrs"] = os.listxattr(folder)
        seen["sddl"] = driver.security(wine_prefix.windows_path(folder))["sddl"]

    uninstall(start_uninstaller, DEFAULT_FOLDER, while_final_is_open=read_back)
    if "user.wine.sd" not in seen["xattrs"]:
        probe = wine_prefix.drive_c / "xattr-probe"
        probe.write_bytes(b"")
        try:
            os.setxattr(probe, "user.probe", b"1")
            host = "although the host file system keeps extended attributes"
        except OSError:
            host = "and the host file system keeps no extended attributes"
        finally:
            probe.unlink()
        pytest.skip(f"this Wine kept no security descriptor for the folder (no user.wine.sd attribute), {host}; "
                    f"it reads back Wine's default instead: {seen['sddl']}")
    dacl = seen["sddl"][seen["sddl"].index("D:"):]
    assert dacl == CLEANUP_SECURITY, seen["sddl"]
