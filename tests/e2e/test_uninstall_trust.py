"""uninstall.exe against what a user of the machine can do to the installation folder, and against a
setup started into the same folder while its final message is open: it removes exactly the
installation, never through a link at or above the folder, never a file the newer setup wrote, and
all of it, whatever the folder's name. Shipping i686 build."""
import shutil

import pytest

from installed import INSTALLED_FILES, check_entry, today
from product import DEFAULT_FOLDER, UNINSTALL_KEY
from setup_run import SetupRun
from uninstall_run import lay_out_installation, uninstall, uninstall_finds_no_folder, wait_cleaned_up

# What a user may keep where a link leads: files of the product's names among them.
VICTIM_FILES = {"ledger.xls": b"the victim's ledger", "uninstall.exe": b"the victim's own uninstall.exe",
                "riched32.dll": b"the victim's riched32.dll", "Morvalen.exe": b"the victim's Morvalen.exe"}


def install(prefix, driver, build, screenshot, folder, open_box=None):
    """`open_box`: a box of the same caption that stays open meanwhile."""
    setup = SetupRun(prefix, driver, build, lambda name, rect=None: screenshot("setup-" + name, rect))
    setup.close_report(setup.install(folder, desktop=True, run_after=False,
                                     not_hwnd=open_box["hwnd"] if open_box else None))
    assert setup.wait_exit(30) == 0


def lay_out_victim(prefix, folder):
    host = prefix.host_path(folder)
    host.mkdir(parents=True)
    for name, data in VICTIM_FILES.items():
        (host / name).write_bytes(data)
    return host


def check_victim(host):
    assert sorted(p.name for p in host.iterdir()) == sorted(VICTIM_FILES)
    for name, data in VICTIM_FILES.items():
        assert (host / name).read_bytes() == data, name


def swap_for_link(prefix, folder, away, target):
    """Renames `folder` (host side, as any user may on Windows) to `away` and puts a link to `target` in its place."""
    host = prefix.host_path(folder)
    host.rename(prefix.host_path(away))
    host.symlink_to(prefix.host_path(target))  # a link to Windows programs, see wine.md


# Each case: where the product is installed, what the attacker does and when, which uninstall.exe
# is started, and whether the uninstaller finds a folder to remove.
LINK_CASES = {
    # The installation folder renamed away and a link put in its place before the uninstaller starts.
    "link-in-place-before-start": ("C:\\Morvalen\\", "before", "C:\\Morvalen-away\\uninstall.exe"),
    # The same while the final message is open: the folder is already removed by then.
    "link-in-place-while-final-message": ("C:\\Morvalen\\", "final", "C:\\Morvalen\\uninstall.exe"),
    # A parent folder renamed away and a link to another folder put in its place.
    "link-as-parent-folder": ("C:\\Games\\Morvalen\\", "parent", "C:\\Games-away\\Morvalen\\uninstall.exe"),
    # Another folder, a real one, in the installation folder's place: not the folder the setup made.
    "other-folder-in-place": ("C:\\Morvalen\\", "replaced", "C:\\Morvalen-away\\uninstall.exe"),
    # An entry of an older setup, which recorded no identity: the link alone must be refused.
    "link-in-place-entry-without-identity": ("C:\\Morvalen\\", "before", "C:\\Morvalen-away\\uninstall.exe"),
}


@pytest.mark.parametrize("case", LINK_CASES)
@pytest.mark.wine_locale("ru")
def test_no_file_outside_the_installation_is_deleted(shipping_build, wine_prefix, driver, screenshot, machine,
                                                     start_uninstaller, case):
    folder, when, uninstaller = LINK_CASES[case]
    if case.endswith("without-identity"):
        lay_out_installation(wine_prefix, driver, shipping_build, machine, folder)
    else:
        install(wine_prefix, driver, shipping_build, screenshot, folder)
    victim_folder = "C:\\Games-other\\Morvalen\\" if when == "parent" else "C:\\Victim\\"
    victim = lay_out_victim(wine_prefix, victim_folder)
    if when == "before":
        swap_for_link(wine_prefix, folder, "C:\\Morvalen-away", "C:\\Victim")
    elif when == "parent":
        swap_for_link(wine_prefix, "C:\\Games", "C:\\Games-away", "C:\\Games-other")
    elif when == "replaced":
        wine_prefix.host_path(folder).rename(wine_prefix.host_path("C:\\Morvalen-away"))
        shutil.copytree(victim, wine_prefix.host_path(folder))
        victim = wine_prefix.host_path(folder)

    if when == "final":
        def link_in_place(final):
            assert not wine_prefix.host_path(folder).exists()
            wine_prefix.host_path(folder).symlink_to(wine_prefix.host_path("C:\\Victim"))

        # The folder's name leads to the victim afterwards: it never goes.
        uninstall(start_uninstaller, folder, "ru", while_final_is_open=link_in_place, folder_goes=False)
    else:
        uninstall_finds_no_folder(start_uninstaller, uninstaller, "ru", folder)
        wait_cleaned_up(wine_prefix)
    check_victim(victim)
    if when != "final":  # nothing removed: the entry stays, naming the folder
        assert driver.reg_read("HKLM", UNINSTALL_KEY, "UninstallString")["data"] == folder + "uninstall.exe"


@pytest.mark.parametrize("when", ["while-final-message", "right-after-final-message"])
@pytest.mark.wine_locale("ru")
def test_setup_into_the_same_folder_keeps_its_whole_installation(shipping_build, wine_prefix, driver, screenshot,
                                                                 start_uninstaller, machine, carried_files, when):
    dates = {today()}
    install(wine_prefix, driver, shipping_build, screenshot, None)

    def install_again(final):
        install(wine_prefix, driver, shipping_build, screenshot, None, open_box=final)

    # The setup writes the folder again: it stays.
    uninstall(start_uninstaller, DEFAULT_FOLDER, while_final_is_open=install_again if when == "while-final-message"
              else None, folder_goes=False, wait_for_cleanup=False)
    if when == "right-after-final-message":
        install(wine_prefix, driver, shipping_build, screenshot, None)
    wait_cleaned_up(wine_prefix)
    dates.add(today())

    host = wine_prefix.host_path(DEFAULT_FOLDER)
    assert sorted(p.name for p in host.iterdir()) == sorted(INSTALLED_FILES)
    for name, data in carried_files.items():
        assert (host / name).read_bytes() == data, name
    check_entry(driver, "ru", DEFAULT_FOLDER, carried_files, dates)
    menu = machine.common_programs + "Морвален\\"
    for link in (menu + "Морвален.lnk", menu + "Удаление программы.lnk", machine.common_desktop + "Морвален.lnk"):
        assert wine_prefix.host_path(link).is_file(), link


# Each case: locale, installation folder, and a folder the old script's lines named instead.
NAME_CASES = [
    # Wine's cmd expands "%" again inside text that came from a variable.
    pytest.param("ru", "C:\\Игры — 100% Morvalen\\", "C:\\Игры — 100 Morvalen\\", id="percent-and-dash"),
    # In code page 932 the second byte of "ポ" is "|".
    pytest.param("ja", "C:\\Morvalen ポ\\", "C:\\Morvalen\\", id="double-byte-katakana"),
]


@pytest.mark.parametrize("wine_locale, folder, decoy", NAME_CASES, indirect=["wine_locale"])
def test_folder_of_any_name_is_removed_completely(shipping_build, wine_prefix, driver, machine, start_uninstaller,
                                                  wine_locale, folder, decoy):
    lay_out_installation(wine_prefix, driver, shipping_build, machine, folder)
    decoy_host = lay_out_victim(wine_prefix, decoy)
    uninstall(start_uninstaller, folder)
    check_victim(decoy_host)


@pytest.mark.wine_locale("ru")
def test_without_temp_in_the_windows_folder_the_folder_is_removed_completely(shipping_build, wine_prefix, driver,
                                                                             machine, start_uninstaller):
    lay_out_installation(wine_prefix, driver, shipping_build, machine)
    shutil.rmtree(wine_prefix.host_path("C:\\windows\\temp"))

    def waiting_at_the_volume_root(final):
        # The uninstaller's own file waits at the root of its volume instead.
        waiting = list(wine_prefix.drive_c.glob("mv-*"))
        assert len(waiting) == 1 and (waiting[0] / "uninstall.exe").is_file(), waiting

    uninstall(start_uninstaller, DEFAULT_FOLDER, "ru", while_final_is_open=waiting_at_the_volume_root)
