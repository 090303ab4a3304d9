"""uninstall.exe under Wine: the confirmation, what "Yes" removes and what it leaves, the
final message while the folder is still whole, and the clean-up script that removes the
folder after the uninstaller has ended. Installations are laid out by the test itself
(files, uninstall entry, shortcuts, autostart values, the maker's keys), and also made
by setup.exe."""
import time

import pytest

from harness import IDNO, IDYES, wait_until
from product import DEFAULT_FOLDER, DISPLAY_NAME, UNINSTALL_KEY
from setup_run import SetupRun
from uninstall_run import (CONFIRMATION, DEFAULT_MAKER_KEY, MAKER_KEY, RUN_KEY, SYSTEM_TEMP, check_script,
                           lay_out_installation, product_registry_items, relative, script_path, uninstall,
                           uninstall_finds_no_folder, wait_gone, within, write_file)

@pytest.mark.parametrize("answer", ["no-button", "enter-key"])
@pytest.mark.parametrize("wine_locale", ["ru", "en"], indirect=True)
def test_answer_other_than_yes_removes_nothing(wine_prefix, driver, windows_build, machine, start_uninstaller,
                                               areas_snapshot, wine_locale, answer):
    lay_out_installation(wine_prefix, driver, windows_build, machine)
    before = areas_snapshot()
    run = start_uninstaller(DEFAULT_FOLDER + "uninstall.exe")
    box = run.first_box()
    caption, text = CONFIRMATION[wine_locale]
    assert (box["caption"], box["text"]) == (caption, text.format(folder=DEFAULT_FOLDER))
    assert [b["id"] for b in box["buttons"]] == [IDYES, IDNO]
    no_button = next(b["hwnd"] for b in box["buttons"] if b["id"] == IDNO)
    assert driver.focus(box)["hwnd"] == no_button, "No is the default button"
    if answer == "no-button":
        driver.press(box, IDNO)
    else:
        driver.keys(box, "enter")
    assert run.exit_code() == 0
    registry, files = before.changes()
    assert not registry, str(registry)
    assert not files, str(files)
    assert not script_path(wine_prefix, machine).exists()


@pytest.mark.parametrize("wine_locale", ["ru", "en"], indirect=True)
def test_yes_removes_the_product_and_the_script_removes_its_folder(wine_prefix, driver, windows_build, machine,
                                                                    start_uninstaller, areas_snapshot, wine_locale):
    installation = lay_out_installation(wine_prefix, driver, windows_build, machine)
    host_folder = wine_prefix.host_path(DEFAULT_FOLDER)
    before = areas_snapshot()
    product_files = ([relative(wine_prefix, p) for p in machine.shortcut_files()] +
                     [relative(wine_prefix, m) for m in machine.menu_folders()])

    def removed_already(final):
        # While the final message is open the folder is gone already; only the uninstaller's own file
        # waits for the script, in the script's folder.
        assert not host_folder.exists()
        check_script(wine_prefix, installation.files["uninstall.exe"])
        registry, files = before.changes()
        removed_now = set(registry.removed) | set(files.removed)
        for item in product_registry_items() + product_files:
            assert item in removed_now, f"{item} is still there"
        assert all(within(entry, product_registry_items()) for entry in registry.removed), str(registry)
        assert all(within(entry, product_files + [relative(wine_prefix, DEFAULT_FOLDER)])
                   for entry in files.removed), str(files)
        assert not registry.added and not registry.changed, str(registry)

    walked = uninstall(start_uninstaller, DEFAULT_FOLDER, wine_locale, while_final_is_open=removed_already)
    print(f"after the final box: folder gone in {walked.folder_seconds:.1f} s, script {walked.cleanup_seconds:.1f} s "
          f"later ({time.monotonic() - walked.closed_at:.1f} s in all)")

    # In the end exactly the product's items are gone; the maker's keys and every neighbour stay.
    registry, files = before.changes()
    assert all(within(entry, product_registry_items()) for entry in registry.removed), str(registry)
    assert all(within(entry, product_files + [relative(wine_prefix, DEFAULT_FOLDER)]) for entry in files.removed), \
        str(files)
    assert not registry.added and not files.added, f"{registry}\n{files}"
    assert driver.reg_keys("HKCU", MAKER_KEY) == ["Neighbour"]
    assert driver.reg_keys("HKU", DEFAULT_MAKER_KEY) == ["Neighbour"]
    assert driver.reg_read("HKCU", RUN_KEY, "Neighbour") is not None
    assert wine_prefix.host_path(machine.common_programs + "Neighbour\\Neighbour.lnk").is_file()


@pytest.mark.wine_locale("en")
def test_subfolder_and_file_in_use_keep_the_folder(wine_prefix, driver, windows_build, machine, start_uninstaller):
    installation = lay_out_installation(wine_prefix, driver, windows_build, machine)
    host_folder = wine_prefix.host_path(DEFAULT_FOLDER)
    (host_folder / "Data").mkdir()
    (host_folder / "Data" / "notes.txt").write_bytes(b"the user's notes")
    (host_folder / "readonly.dat").write_bytes(b"r")
    assert wine_prefix.run("attrib", "+r", DEFAULT_FOLDER + "readonly.dat") == 0
    # A program started from the folder holds its executable file while it runs.
    (host_folder / "helper.exe").write_bytes(windows_build.exe("uidriver.exe").read_bytes())
    helper = wine_prefix.start(DEFAULT_FOLDER + "helper.exe", "hold-mapping", "--name", "helper", "--ms", 60000)
    wait_until(lambda: "already_existed" in helper.stdout(), timeout=30, what="the helper to run")

    uninstall(start_uninstaller, DEFAULT_FOLDER, folder_goes=False,
              while_final_is_open=lambda final: check_script(wine_prefix, installation.files["uninstall.exe"]))

    for name in installation.files:
        assert not (host_folder / name).exists(), name
    assert (host_folder / "Data" / "notes.txt").read_bytes() == b"the user's notes"
    assert (host_folder / "helper.exe").is_file(), "a running program's file cannot be deleted"
    assert (host_folder / "readonly.dat").is_file(), "a plain del leaves a read-only file"
    helper.kill()


@pytest.mark.parametrize("wine_locale", ["ru", "en"], indirect=True)
def test_folder_name_with_characters_the_command_interpreter_knows(wine_prefix, driver, windows_build, machine,
                                                                   start_uninstaller, wine_locale):
    folder = "C:\\Program Files\\Morvalen & (x) ^ 100% !a! b\\"
    installation = lay_out_installation(wine_prefix, driver, windows_build, machine, folder)
    odd_file = "a&b^c(d)%e!f!.txt"
    write_file(wine_prefix, folder + odd_file, b"odd")
    # What the lines would name if % were expanded: these must survive.
    decoy_folder = wine_prefix.host_path("C:\\Program Files\\Morvalen & (x) ^ 100 !a! b")
    decoy_folder.mkdir()
    decoy_file = wine_prefix.host_path("C:\\Program Files") / "Morvalen & (x) ^ 100e!f!.txt"
    decoy_file.write_bytes(b"decoy")

    uninstall(start_uninstaller, folder, wine_locale,
              while_final_is_open=lambda final: check_script(wine_prefix, installation.files["uninstall.exe"]))
    assert decoy_folder.is_dir() and decoy_file.read_bytes() == b"decoy"


@pytest.mark.parametrize("entry_folder", ["C:\\Data\\Precious\\", "C:\\Program Files\\Morvalen\\..\\..\\Data\\Precious\\"])
@pytest.mark.wine_locale("en")
def test_tampered_entry_naming_another_folder_removes_nothing(wine_prefix, driver, windows_build, machine,
                                                              start_uninstaller, areas_snapshot, entry_folder):
    lay_out_installation(wine_prefix, driver, windows_build, machine, entry_folder=entry_folder)
    precious = wine_prefix.host_path("C:\\Data\\Precious")
    precious.mkdir(parents=True)
    (precious / "ledger.xls").write_bytes(b"precious")
    (precious / "uninstall.exe").write_bytes(windows_build.exe("uninstall.exe").read_bytes())
    before = areas_snapshot()
    uninstall_finds_no_folder(start_uninstaller, "C:\\Data\\Precious\\uninstall.exe", "en", entry_folder)
    registry, files = before.changes()
    assert not registry and not files, f"{registry}\n{files}"
    assert not script_path(wine_prefix, machine).exists()


@pytest.mark.wine_locale("ru")
def test_missing_folder_gets_the_not_found_message(wine_prefix, driver, windows_build, machine, start_uninstaller,
                                                   areas_snapshot):
    lay_out_installation(wine_prefix, driver, windows_build, machine, entry_folder="C:\\Gone\\Morvalen\\")
    before = areas_snapshot()
    uninstall_finds_no_folder(start_uninstaller, DEFAULT_FOLDER + "uninstall.exe", "ru", "C:\\Gone\\Morvalen\\")
    registry, files = before.changes()
    assert not registry and not files, f"{registry}\n{files}"


# A deployment tool running the uninstaller as SYSTEM gives it the system's Temp folder.
@pytest.mark.parametrize("temp", ["C:\\No such temp", "C:\\windows\\temp"], ids=["missing", "system-temp"])
@pytest.mark.wine_locale("en")
def test_temp_variable_does_not_matter(wine_prefix, driver, windows_build, machine, start_uninstaller,
                                       areas_snapshot, temp):
    lay_out_installation(wine_prefix, driver, windows_build, machine)
    before = areas_snapshot()
    # Wine builds a new process's environment from this key.
    driver.reg_write("HKCU", "Environment", "TEMP", temp)
    driver.reg_write("HKCU", "Environment", "TMP", temp)

    def script_in_system_temp(final):
        assert script_path(wine_prefix).parent == wine_prefix.host_path(SYSTEM_TEMP)

    uninstall(start_uninstaller, DEFAULT_FOLDER, "en", while_final_is_open=script_in_system_temp)
    assert driver.reg_values("HKLM", UNINSTALL_KEY) is None
    assert not wine_prefix.host_path("C:\\No such temp").exists()
    registry, files = before.changes()
    product_files = ([relative(wine_prefix, p) for p in machine.shortcut_files()] +
                     [relative(wine_prefix, m) for m in machine.menu_folders()])
    for item in product_files + [relative(wine_prefix, DEFAULT_FOLDER)]:
        assert item in files.removed, f"{item} is still there"
    assert not files.added, str(files)


# The one walk outside Wine's virtual desktop: the product works on a display without a window
# manager too, the language prompt included.
@pytest.mark.parametrize("wine_locale", ["ru", pytest.param("en", marks=pytest.mark.outside_virtual_desktop)],
                         indirect=True)
def test_installed_by_the_setup_then_uninstalled(wine_prefix, driver, windows_build, machine, start_uninstaller,
                                                 screenshot, wine_locale):
    setup = SetupRun(wine_prefix, driver, windows_build, lambda name, rect=None: screenshot("setup-" + name, rect))
    setup.close_report(setup.install())
    # The product was started after the installation: the uninstaller asks it to quit.
    product = driver.wait_window(cls="TMVMainForm", timeout_ms=30000)
    assert setup.wait_exit(30) == 0
    name = DISPLAY_NAME[wine_locale]
    menu = machine.common_programs + name + "\\"
    desktop_link = wine_prefix.host_path(machine.common_desktop + name + ".lnk")
    assert wine_prefix.host_path(menu).is_dir() and desktop_link.is_file()
    driver.reg_write("HKCU", MAKER_KEY + "\\Morvalen", "Theme", "dark")
    driver.reg_write("HKU", DEFAULT_MAKER_KEY + "\\Morvalen", "Theme", "dark")
    driver.reg_write("HKCU", RUN_KEY, "Morvalen", DEFAULT_FOLDER + "Morvalen.exe")
    installed = sorted(p.name for p in wine_prefix.host_path(DEFAULT_FOLDER).iterdir())

    def removed_already(final):
        assert "uninstall.exe" in installed and not wine_prefix.host_path(DEFAULT_FOLDER).exists()
        assert driver.reg_values("HKLM", UNINSTALL_KEY) is None
        assert not wine_prefix.host_path(menu).exists() and not desktop_link.exists()
        assert driver.reg_keys("HKCU", MAKER_KEY) == [] and driver.reg_keys("HKU", DEFAULT_MAKER_KEY) == []
        assert driver.reg_read("HKCU", RUN_KEY, "Morvalen") is None

    uninstall(start_uninstaller, DEFAULT_FOLDER, wine_locale,
              while_confirmation_is_open=lambda confirmation: driver.wait_gone(product, timeout_ms=15000),
              while_final_is_open=removed_already)


@pytest.mark.parametrize("games", ["made-by-the-setup", "there-before", "holding-a-users-file"])
@pytest.mark.wine_locale("ru")
def test_a_folder_the_setup_made_above_the_installation_goes_when_empty(wine_prefix, driver, windows_build,
                                                                        start_uninstaller, games):
    games_folder = wine_prefix.host_path("C:\\Games")
    if games == "there-before":
        games_folder.mkdir()
    setup_run = SetupRun(wine_prefix, driver, windows_build)
    setup_run.close_report(setup_run.install(folder="C:\\Games\\Morvalen", desktop=False, run_after=False))
    assert setup_run.wait_exit(30) == 0
    users_file = games_folder / "save.dat"
    if games == "holding-a-users-file":
        users_file.write_bytes(b"the user's")

    # The walk waits until the script has ended (its own folder gone): only then is "stays" a finding.
    uninstall(start_uninstaller, "C:\\Games\\Morvalen\\")
    if games == "made-by-the-setup":
        wait_gone(games_folder)
    else:
        assert games_folder.is_dir()
        assert [p.name for p in games_folder.iterdir()] == (["save.dat"] if games == "holding-a-users-file" else [])
        if games == "holding-a-users-file":
            assert users_file.read_bytes() == b"the user's"
