"""Odd folder texts typed on the settings page end either in the warning, with the page still
open and nothing made, or in an installation that its own uninstall.exe removes completely:
the entry, the shortcuts and the folder. A second uninstall then finds nothing and removes
nothing."""
import pytest

from product import DEFAULT_FOLDER, UNINSTALL_KEY
from setup_run import (CANCEL, CANNOT_CREATE, SETTINGS_GROUP, Controls, box_reads, open_settings_page,
                       try_folder)
from uninstall_run import AREAS, Machine, uninstall, uninstall_finds_no_folder

pytestmark = pytest.mark.wine_locale("ru")

LONGEST_PATH = 259  # MAX_PATH less its NUL
LONGEST_FOLDER = LONGEST_PATH - len("uninstall.exe")  # with its final backslash


def folder_of_length(length):
    """A folder text that the setup stores with `length` characters, its backslash added."""
    head = "C:\\Morvalen\\"
    return head + "x" * (length - 1 - len(head))


# Typed text -> what must not have been made on drive C.
REFUSED = {
    "C:\\Apps\\\\Morvalen\\\\": "Apps",
    "C:/Apps/Morvalen/": "Apps",
    "C:\\Apps\\Old\\..\\Morvalen": "Apps",
    "\\\\morvalen\\share\\Apps": "Apps",
    "C:\\Apps\\Morvalen ": "Apps",
    folder_of_length(LONGEST_FOLDER + 1): "Morvalen",
}


def test_shapes_the_uninstaller_would_not_remove_are_refused_on_the_page(setup_run, driver, wine_prefix, snapshot):
    before = snapshot()
    form = setup_run.start().open_licence_page()
    open_settings_page(setup_run, driver, form)
    for typed, not_made in REFUSED.items():
        try_folder(driver, form, typed)
        box_reads(driver, CANNOT_CREATE)
        assert Controls(driver, form).text(SETTINGS_GROUP)["visible"], typed
        assert not (wine_prefix.drive_c / not_made).exists(), typed
    driver.click(parent=form, text=CANCEL)
    assert setup_run.wait_exit() == 0
    registry, files = before.changes()
    assert not registry and not files, f"{registry}\n{files}"


# The em dash and Ukrainian "І" are in code page 1251 but not in the OEM code page 866.
@pytest.mark.parametrize("typed", ["C:/Apps/Morvalen", folder_of_length(LONGEST_FOLDER), "C:\\Игры — Morvalen",
                                   "C:\\Ігри\\Morvalen"],
                         ids=["forward-slashes", "longest-folder", "em-dash", "ukrainian-i"])
def test_accepted_shape_is_removed_completely_and_a_second_uninstall_removes_nothing(
        setup_run, driver, wine_prefix, windows_build, snapshot, start_uninstaller, typed):
    machine = Machine.read(driver, wine_prefix)
    folder = typed + "\\"
    setup_run.close_report(setup_run.install(folder=typed, desktop=True, run_after=False))
    assert setup_run.wait_exit() == 0
    entry = driver.reg_read("HKLM", UNINSTALL_KEY, "UninstallString")["data"]
    assert entry == folder + "uninstall.exe"
    host_folder = wine_prefix.host_path(folder.replace("/", "\\"))
    assert sorted(p.name for p in host_folder.iterdir()) == ["Morvalen.exe", "riched32.dll", "uninstall.exe"]
    menu = wine_prefix.host_path(machine.common_programs + "Морвален")
    desktop_link = wine_prefix.host_path(machine.common_desktop + "Морвален.lnk")
    assert menu.is_dir() and desktop_link.is_file()

    # The uninstaller as the list of programs starts it: the file the entry names. Its confirmation
    # names the folder as the entry spells it.
    uninstall(start_uninstaller, folder.replace("/", "\\"), "ru", shown_folder=folder)
    assert driver.reg_values("HKLM", UNINSTALL_KEY) is None
    assert not menu.exists() and not desktop_link.exists()

    # Again, with the entry and the folder gone: the default folder is not found either.
    before = snapshot(areas=AREAS)
    uninstall_finds_no_folder(lambda exe: start_uninstaller(exe, name="uninstall-again"),
                              windows_build.exe("uninstall.exe"), "ru", DEFAULT_FOLDER)
    registry, files = before.changes()
    assert not registry and not files, f"{registry}\n{files}"
