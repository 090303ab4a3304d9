"""A whole installation through the wizard: the files, the uninstall entry, the shortcuts, the
report, the start of the product; a second run and a previous entry in the 32-bit view, on 64-bit
Windows reporting 6.1 and 6.2."""

import pytest

from harness import wait_until
from installed import (DESKTOP, MENU_ROOT, REPORT, REPORT_DESKTOP, UNINSTALL_LINK, WEB_ADDRESS, WEB_LINK,
                       check_entry, check_link, entry_values, today)
from product import DEFAULT_FOLDER, DISPLAY_NAME, UNINSTALL_KEY, WOW_UNINSTALL_KEY
from setup_run import PRODUCT_CLASS, SetupRun

# The README's pictures come from this test: the virtual desktop draws the windows' title bars.
@pytest.mark.parametrize("wine_locale", ["ru", "en"], indirect=True)
def test_full_install_with_both_options(setup_run, driver, wine_prefix, wine_locale, carried_files):
    dates = {today()}
    box = setup_run.install()
    assert box["text"] == REPORT + REPORT_DESKTOP
    assert box["caption"] == "Морвален"
    assert [b["id"] for b in box["buttons"]] == [1]
    setup_run.close_report(box)

    # "Run afterwards": the stand-in product starts in the target folder and comes to the front.
    started = wine_prefix.host_path(DEFAULT_FOLDER + "standin_started.txt")
    wait_until(started.exists, timeout=30, what="the product's note of its start")
    assert setup_run.wait_exit(30) == 0
    assert started.read_bytes().decode("ascii").splitlines() == [
        "current_directory=C:\\Program Files\\Morvalen", "executable=C:\\Program Files\\Morvalen\\Morvalen.exe"]
    product = driver.wait_window(cls=PRODUCT_CLASS)
    assert product["visible"]
    assert driver.call("focus", "--hwnd", product["hwnd"])[0]["foreground"] == product["hwnd"]
    setup_run.screenshot("6-product-in-front")
    dates.add(today())

    for name, data in carried_files.items():
        assert wine_prefix.host_path(DEFAULT_FOLDER + name).read_bytes() == data, name
    check_entry(driver, wine_locale, DEFAULT_FOLDER, carried_files, dates)
    assert driver.reg_values("HKLM", UNINSTALL_KEY, view=32) is None

    name = DISPLAY_NAME[wine_locale]
    menu = MENU_ROOT + name + "\\"
    assert sorted(p.name for p in wine_prefix.host_path(menu).iterdir()) == sorted(
        [name + ".lnk", UNINSTALL_LINK[wine_locale], WEB_LINK[wine_locale]])
    check_link(driver, wine_prefix, menu + name + ".lnk", DEFAULT_FOLDER + "Morvalen.exe", wine_locale)
    check_link(driver, wine_prefix, menu + UNINSTALL_LINK[wine_locale], DEFAULT_FOLDER + "Uninstall.exe", wine_locale)
    check_link(driver, wine_prefix, DESKTOP + name + ".lnk", DEFAULT_FOLDER + "Morvalen.exe", wine_locale)
    web = wine_prefix.host_path(menu + WEB_LINK[wine_locale]).read_bytes()
    assert web == f"[InternetShortcut]\r\nURL={WEB_ADDRESS}\r\n".encode("ascii")


@pytest.mark.wine_locale("ru")
def test_without_desktop_shortcut_or_start(setup_run, driver, wine_prefix, carried_files):
    # A shortcut of that name that the user made stays as it is.
    own_link = wine_prefix.host_path(DESKTOP) / "Морвален.lnk"
    own_link.write_bytes(b"the user's own")
    box = setup_run.install(desktop=False, run_after=False)
    assert box["text"] == REPORT
    setup_run.close_report(box)
    assert setup_run.wait_exit(10) == 0  # no waits for a product after the report
    assert own_link.read_bytes() == b"the user's own"
    assert not wine_prefix.host_path(DEFAULT_FOLDER + "standin_started.txt").exists()
    assert driver.windows(cls=PRODUCT_CLASS) == []
    assert entry_values(driver)["DisplayName"] == ("REG_SZ", "Морвален")
    assert wine_prefix.host_path(MENU_ROOT + "Морвален\\Морвален.lnk").is_file()


@pytest.mark.wine_locale("ru")
def test_second_run_proposes_the_previous_folder(setup_run, driver, wine_prefix, windows_build, screenshot,
                                                 carried_files):
    folder = "C:\\Apps\\Morvalen Test\\"
    setup_run.close_report(setup_run.install(folder="C:\\Apps\\Morvalen Test", desktop=False, run_after=False))
    assert setup_run.wait_exit(10) == 0
    for name, data in carried_files.items():
        assert wine_prefix.host_path(folder + name).read_bytes() == data, name
    assert entry_values(driver)["InstallLocation"] == ("REG_SZ", "C:\\Apps\\Morvalen Test")

    second = SetupRun(wine_prefix, driver, windows_build, lambda name, rect=None: screenshot("second-" + name, rect))
    second.start()
    second.open_licence_page()
    second.accept_licence()
    assert second.proposed_folder() == folder
    driver.close(second.form)
    assert second.wait_exit(10) == 0


# Windows 7 reports 6.1; Windows 8.1, 10 and 11 report 6.2 to a program without compatibility entries.
@pytest.mark.parametrize("windows_version", ["win7", "win10"], indirect=True, ids=["win64-6.1-win7", "win64-6.2-win10"])
@pytest.mark.wine_locale("ru")
def test_entry_only_in_the_32bit_view_is_moved_to_the_64bit_view(setup_run, driver, wine_prefix, carried_files):
    old = "C:\\Old Place\\Morvalen\\"
    driver.reg_write("HKLM", UNINSTALL_KEY, "UninstallString", old + "uninstall.exe", view=32)
    driver.reg_write("HKLM", UNINSTALL_KEY, "Comments", "from an earlier 32-bit installation", view=32)
    assert driver.reg_read("HKLM", WOW_UNINSTALL_KEY, "UninstallString", view=64)["data"] == old + "uninstall.exe"

    assert setup_run.install_in_proposed_folder() == (old, 0)

    assert entry_values(driver)["UninstallString"] == ("REG_SZ", old + "uninstall.exe")
    assert driver.reg_values("HKLM", UNINSTALL_KEY, view=32) is None
    for name, data in carried_files.items():
        assert wine_prefix.host_path(old + name).read_bytes() == data, name


@pytest.mark.wine_locale("ru")
def test_program_file_held_open_is_reported_kept_and_the_setup_ends_without_report(setup_run, driver, wine_prefix):
    # A copy of the product that ignored WM_QUIT: it holds its marker and keeps its program file open.
    program = DEFAULT_FOLDER + "Morvalen.exe"
    old = b"MZ the program of an earlier version, still running" * 100
    wine_prefix.host_path("C:\\Program Files").joinpath("Morvalen").mkdir()
    wine_prefix.host_path(program).write_bytes(old)
    driver.hold_mapping("morvalen_memfile", 120000)
    driver.hold_file(program, 120000)

    failure = setup_run.install(desktop=True, run_after=True)
    assert failure["text"] == "Не удается установить файл " + program
    assert failure["caption"] == "Морвален"
    driver.press(failure, 1)

    # The run writes the next files, then undoes itself and says so; no report, no start, no shortcuts.
    undone = driver.wait_window(cls="#32770", not_hwnd=failure, timeout_ms=60000)
    assert driver.message_box(undone)["text"] == "Установка не завершена.\r\nНа Вашем компьютере ничего не изменено."
    driver.press(undone, 1)
    assert setup_run.wait_exit(60) == 0
    assert wine_prefix.host_path(program).read_bytes() == old
    # The folder was there before (the test made it): it stays, with nothing but the earlier program.
    assert sorted(p.name for p in wine_prefix.host_path(DEFAULT_FOLDER).iterdir()) == ["Morvalen.exe"]
    assert entry_values(driver) is None
    assert not wine_prefix.host_path(MENU_ROOT + "Морвален").exists()
    assert not wine_prefix.host_path(DESKTOP + "Морвален.lnk").exists()
    assert not wine_prefix.host_path(DEFAULT_FOLDER + "standin_started.txt").exists()
