"""The installation folder as another user of the machine may have laid it out before the setup
ran: a link in place of the folder or of a folder above it is refused on the settings page and
nothing is made, in it or through it; whatever stands under the name earlier versions wrote each file
to beside its target (a folder, a read-only file) costs no message and no failed run, and
uninstall.exe still removes everything. Shipping i686 build, Russian locale."""
import os

import pytest

from installed import INSTALLED_FILES
from product import UNINSTALL_KEY
from setup_run import CANCEL, SETTINGS_GROUP, Controls, SetupRun, box_reads, open_settings_page, try_folder
from uninstall_run import uninstall

pytestmark = pytest.mark.wine_locale("ru")

LINK_WARNING = "Папка или одна из папок над ней является ссылкой на другое место!\r\nВыберите другую папку."
INSTALL_FOLDER_SECURITY = "O:BAD:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)"
FORMER_PART_NAME = "~mvpart.tmp"
VICTIM_FILES = {"ledger.xls": b"the victim's ledger", "uninstall.exe": b"the victim's uninstall.exe",
                "riched32.dll": b"the victim's riched32.dll", "Morvalen.exe": b"the victim's Morvalen.exe"}


def lay_out_victim(prefix):
    victim = prefix.host_path("C:\\Victim")
    victim.mkdir()
    for name, data in VICTIM_FILES.items():
        (victim / name).write_bytes(data)
    return victim


# (the link, what it stands for, the folder typed): the link is a host symlink in the prefix, which
# Wine shows as a folder with the reparse-point attribute.
LINKS = {
    "the-folder": ("C:\\Morvalen", "C:\\Morvalen"),
    "a-folder-above": ("C:\\Games", "C:\\Games\\Morvalen"),
    "a-folder-above-a-new-one": ("C:\\Games", "C:\\Games\\New\\Morvalen"),
}


@pytest.mark.parametrize("case", LINKS, ids=list(LINKS))
def test_folder_through_a_link_is_refused_on_the_page_and_nothing_is_made(shipping_build, wine_prefix, driver,
                                                                          snapshot, screenshot, case):
    link, typed = LINKS[case]
    victim = lay_out_victim(wine_prefix)
    wine_prefix.host_path(link).symlink_to(victim, target_is_directory=True)
    before = snapshot()
    run = SetupRun(wine_prefix, driver, shipping_build, screenshot)
    form = run.start().open_licence_page()
    open_settings_page(run, driver, form)
    try_folder(driver, form, typed)
    box_reads(driver, LINK_WARNING)
    assert Controls(driver, form).text(SETTINGS_GROUP)["visible"]
    driver.click(parent=form, text=CANCEL)
    assert run.wait_exit() == 0
    assert {p.name: p.read_bytes() for p in victim.iterdir()} == VICTIM_FILES
    registry, files = before.changes()
    assert not registry and not files, f"{registry}\n{files}"


def plant_folder(path):
    path.mkdir()


def plant_read_only_file(path):
    path.write_bytes(b"half of a file")
    path.chmod(0o444)  # Wine reads the read-only attribute from the mode


@pytest.mark.parametrize("plant", [plant_folder, plant_read_only_file], ids=["folder", "read-only-file"])
def test_entry_under_the_former_part_name_costs_no_message_and_uninstall_removes_everything(
        shipping_build, wine_prefix, driver, start_uninstaller, carried_files, plant):
    folder = "C:\\Morvalen\\"
    host_folder = wine_prefix.host_path(folder)
    host_folder.mkdir()
    plant(host_folder / FORMER_PART_NAME)
    run = SetupRun(wine_prefix, driver, shipping_build)
    # The report is the first box: a box about a file would come first and fail the wait for it.
    report = run.install(folder=folder, desktop=False, run_after=False)
    run.close_report(report)
    assert run.wait_exit() == 0
    # What was planted goes with the setup's own leftovers, before the first file is written.
    assert {p.name: p.read_bytes() for p in host_folder.iterdir()} == carried_files
    uninstall(start_uninstaller, folder, wait_for_cleanup=False)
    assert driver.reg_values("HKLM", UNINSTALL_KEY, view=64) is None


def test_installation_folder_has_the_programs_folders_rights(shipping_build, wine_prefix, driver):
    folder = "C:\\Games\\Morvalen\\"
    run = SetupRun(wine_prefix, driver, shipping_build)
    run.close_report(run.install(folder=folder, desktop=False, run_after=False))
    assert run.wait_exit() == 0
    seen = {level: driver.security(level)["sddl"] for level in ("C:\\Games", folder.rstrip("\\"))}
    if not all("user.wine.sd" in os.listxattr(wine_prefix.host_path(level)) for level in seen):
        pytest.skip("this Wine keeps no security descriptor for a folder (no user.wine.sd attribute); it reads "
                    f"back its default instead: {seen}. The unit tests check the calls; see tests/e2e/README.md")
    assert seen == {level: INSTALL_FOLDER_SECURITY for level in seen}
