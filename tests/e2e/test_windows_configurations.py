"""The Windows configurations that the setup meets, each named in its test id: a 32-bit Windows
and a 64-bit Windows reporting 5.2 (XP x64, Server 2003), where the shipping 32-bit setup does not
count as on 64-bit Windows and works in the 32-bit registry view (both need the i686 build); a US
English system, whose code page for non-Unicode programs is 1252, where the wizard still reads
Russian in Unicode; and a Russian user on such a system ("mixed": user locale Russian, code page
1252), where every Russian name and text the setup writes or shows is Russian in Unicode, and an
installation made under one code page is removed under the other. The last two run the build
the host runs. (64-bit Windows reporting 6.1 and 6.2: test_full_install.py.)"""
import pytest

from harness import IDCANCEL, IDOK, wait_until
from installed import (DESKTOP, MENU_ROOT, PUBLISHER, REPORT, REPORT_DESKTOP, TITLE as LINK_TITLE, UNINSTALL_LINK,
                       WEB_LINK, check_entry, check_link, today)
from product import CURRENT_VERSION, DEFAULT_FOLDER, UNINSTALL_KEY, WOW_UNINSTALL_KEY, licence_text
from setup_run import (BROWSE, CANCEL, CANNOT_CREATE, CAPTION, DESKTOP_OPTION, FOLDER_LABEL, FOLDER_WORD_WARNING,
                       FORM_CLASS, LICENCE_ACCEPT, NEXT, PRE_LICENCE, PROGRESS_CLASS, RUN_OPTION, SETTINGS_GROUP, TITLE)
from uninstall_run import uninstall

# The licence as the setup form's description gives it (test_wizard.py has the other texts).
LICENCE = licence_text()
ES_MULTILINE = 0x4


@pytest.mark.parametrize("wine_arch", ["win32"], indirect=True, ids=["win32-prefix"])
@pytest.mark.usefixtures("shipping_build")
@pytest.mark.wine_locale("ru")
def test_whole_russian_install_and_uninstall_on_32bit_windows(setup_run, driver, wine_prefix, carried_files,
                                                              start_uninstaller):
    # One registry view and one Program Files: Is64BitWindows is false and the default view is the only one.
    target = "C:\\Program Files\\Morvalen\\"
    assert driver.reg_read("HKLM", CURRENT_VERSION, "ProgramFilesDir")["data"] == "C:\\Program Files"
    assert not wine_prefix.host_path("C:\\Program Files (x86)").exists()
    dates = {today()}
    setup_run.close_report(setup_run.install(desktop=True, run_after=False))
    assert setup_run.wait_exit(30) == 0
    dates.add(today())

    for name, data in carried_files.items():
        assert wine_prefix.host_path(target + name).read_bytes() == data, name
    check_entry(driver, "ru", target, carried_files, dates)
    assert "WOW6432Node" not in driver.reg_keys("HKLM", "Software")
    menu = MENU_ROOT + "Морвален\\"
    check_link(driver, wine_prefix, menu + "Морвален.lnk", target + "Morvalen.exe", "ru")
    check_link(driver, wine_prefix, menu + "Удаление программы.lnk", target + "Uninstall.exe", "ru")
    check_link(driver, wine_prefix, DESKTOP + "Морвален.lnk", target + "Morvalen.exe", "ru")

    uninstall(start_uninstaller, target, "ru", wait_for_cleanup=False)  # the Russian texts, naming the folder
    assert driver.reg_read("HKLM", UNINSTALL_KEY) is None
    assert not wine_prefix.host_path(menu).exists()
    assert not wine_prefix.host_path(DESKTOP + "Морвален.lnk").exists()


@pytest.mark.parametrize("windows_version", ["winxp64"], indirect=True, ids=["win64-5.2-winxp64"])
@pytest.mark.usefixtures("shipping_build")
@pytest.mark.wine_locale("ru")
def test_version_5_2_keeps_the_32bit_view_for_setup_and_uninstaller(setup_run, driver, wine_prefix, carried_files,
                                                                    start_uninstaller):
    # Not counted as 64-bit Windows: the 32-bit program's own view, with its Program Files (x86).
    target = "C:\\Program Files (x86)\\Morvalen\\"
    assert setup_run.install_in_proposed_folder() == (target, 0)

    assert driver.reg_read("HKLM", UNINSTALL_KEY, view=64) is None
    entry = driver.reg_read("HKLM", WOW_UNINSTALL_KEY, "UninstallString", view=64)
    assert entry["data"] == target + "uninstall.exe"
    assert driver.reg_read("HKLM", UNINSTALL_KEY, "InstallLocation", view=32)["data"] == target.rstrip("\\")
    for name, data in carried_files.items():
        assert wine_prefix.host_path(target + name).read_bytes() == data, name

    # The uninstaller, on the same system, reads the entry in the same view and removes it.
    uninstall(start_uninstaller, target, "ru", wait_for_cleanup=False)  # the Russian texts, naming the folder
    assert driver.reg_read("HKLM", WOW_UNINSTALL_KEY, view=64) is None
    assert not wine_prefix.host_path(MENU_ROOT + "Морвален").exists()


def page_texts(driver, form):
    """The texts of the form's visible windows as Windows keeps them, read in Unicode."""
    return {c["text"] for c in driver.children(form) if c["visible"] and c["text"]}


@pytest.mark.parametrize("wine_locale", ["en"], indirect=True, ids=["win64-en_US-1252"])
def test_wizard_reads_russian_in_unicode_where_the_code_page_is_1252(setup_run, driver, wine_prefix, wine_locale):
    assert wine_prefix.ansi_code_page == 1252
    setup_run.start()
    setup_run.answer_language_prompt()
    form = setup_run.open_licence_page()
    assert form["text"] == CAPTION
    assert page_texts(driver, form) == {TITLE, PRE_LICENCE, LICENCE, LICENCE_ACCEPT, CANCEL, NEXT}
    (memo,) = [c for c in driver.children(form) if c["class"] == "Edit" and int(c["style"], 16) & ES_MULTILINE]
    assert memo["text"] == LICENCE

    setup_run.accept_licence()
    edit = setup_run.folder_edit()
    # The licence check box stays, under the settings group that now covers it.
    assert page_texts(driver, form) == {TITLE, SETTINGS_GROUP, DESKTOP_OPTION, RUN_OPTION, FOLDER_LABEL, BROWSE,
                                        CANCEL, NEXT, LICENCE_ACCEPT, "C:\\Program Files\\Morvalen\\"}
    assert [(t["tool"], t["text"]) for t in driver.tooltips(form)] == [(edit["hwnd"], FOLDER_WORD_WARNING)]

    # The folder picker's title is the same Russian prompt.
    driver.click(parent=form, text=BROWSE)
    picker = driver.wait_window(cls="#32770")
    assert FOLDER_LABEL in [c["text"] for c in driver.children(picker)]
    driver.press(picker, IDCANCEL)
    wait_until(lambda: driver.info(form)["visible"], what="the form to come back")

    # The folder field stays in the system's code page: a name with letters of code page 1252
    # comes back to the setup as the user typed it.
    folder = "C:\\Programme\\Über Morvalen"
    setup_run.choose(folder, desktop=False, run_after=False)
    assert setup_run.folder_edit()["text"] == folder
    setup_run.confirm()
    setup_run.close_report(setup_run.wait_report())
    assert setup_run.wait_exit(30) == 0
    assert driver.windows(cls=FORM_CLASS) == []
    assert wine_prefix.host_path(folder + "\\Morvalen.exe").is_file()
    assert driver.reg_read("HKLM", UNINSTALL_KEY, "UninstallString")["data"] == folder + "\\uninstall.exe"


# ---- a Russian user whose system's code page for non-Unicode programs is not Russian

PROGRESS_CAPTION = "Установка файлов Морвален 1500"
MENU = MENU_ROOT + "Морвален\\"
TARGET = DEFAULT_FOLDER


def progress_caption(driver):
    """The progress window's caption; the window stays, hidden, until the setup ends."""
    (window,) = driver.windows(cls=PROGRESS_CLASS, hidden=True)
    return window["text"]


def listing(prefix, folder):
    path = prefix.host_path(folder)
    return sorted(p.name for p in path.iterdir()) if path.is_dir() else None


@pytest.mark.parametrize("wine_locale, removing_locale", [("mixed", "ru"), ("ru", "mixed")], indirect=["wine_locale"],
                         ids=["installed-1252-removed-1251", "installed-1251-removed-1252"])
def test_russian_names_are_russian_on_either_code_page_and_removed_under_the_other(
        setup_run, driver, wine_prefix, wine_locale, removing_locale, screenshot, start_uninstaller):
    assert wine_prefix.lcid == 0x0419  # a Russian user: no language prompt, the Russian interface
    menu_root_before, desktop_before = listing(wine_prefix, MENU_ROOT), listing(wine_prefix, DESKTOP)
    setup_run.start()
    form = setup_run.open_licence_page()
    setup_run.accept_licence()

    # A warning box of the form.
    setup_run.choose("C:\\Trainer", desktop=True, run_after=False)
    driver.click(parent=form, text=NEXT)
    warning = driver.wait_message_box(title="Морвален")
    screenshot("warning", driver.info(warning)["rect"])
    assert warning["text"] == FOLDER_WORD_WARNING
    driver.press(warning, IDOK)
    wait_until(lambda: not driver.windows(cls="#32770"), what="the warning to close")

    setup_run.choose(TARGET, desktop=True, run_after=False)
    setup_run.confirm()
    report = setup_run.wait_report()
    assert (report["caption"], report["text"]) == ("Морвален", REPORT + REPORT_DESKTOP)
    assert progress_caption(driver) == PROGRESS_CAPTION
    setup_run.close_report(report)
    assert setup_run.wait_exit(30) == 0

    # Names and values as the system keeps them, in Unicode.
    assert listing(wine_prefix, MENU) == sorted(["Морвален.lnk", UNINSTALL_LINK["ru"], WEB_LINK["ru"]])
    check_link(driver, wine_prefix, MENU + "Морвален.lnk", TARGET + "Morvalen.exe", "ru")
    check_link(driver, wine_prefix, MENU + UNINSTALL_LINK["ru"], TARGET + "Uninstall.exe", "ru")
    check_link(driver, wine_prefix, DESKTOP + "Морвален.lnk", TARGET + "Morvalen.exe", "ru")
    assert listing(wine_prefix, DESKTOP) == sorted(desktop_before + ["Морвален.lnk"])
    assert driver.reg_read("HKLM", UNINSTALL_KEY, "DisplayName")["data"] == "Морвален"
    assert driver.reg_read("HKLM", UNINSTALL_KEY, "Publisher")["data"] == PUBLISHER["ru"]
    assert LINK_TITLE["ru"] == driver.resolve_lnk(MENU + "Морвален.lnk")["description"]

    # The user switches the system's code page, then uninstalls.
    driver.stop()
    wine_prefix.switch_locale(removing_locale)
    assert wine_prefix.lcid == 0x0419
    uninstall(start_uninstaller, TARGET, "ru", wait_for_cleanup=False)  # the Russian texts, naming the folder
    assert driver.reg_read("HKLM", UNINSTALL_KEY) is None
    assert listing(wine_prefix, MENU_ROOT) == menu_root_before
    assert listing(wine_prefix, DESKTOP) == desktop_before


@pytest.mark.parametrize("wine_locale, folder", [("ru", "C:\\Café\\Morvalen"), ("mixed", "C:\\Игры\\Morvalen")],
                         indirect=["wine_locale"], ids=["cafe-under-1251", "cyrillic-under-1252"])
def test_folder_the_system_code_page_cannot_name_is_refused_with_nothing_made(setup_run, driver, wine_prefix,
                                                                             wine_locale, folder, snapshot):
    setup_run.start()
    form = setup_run.open_licence_page()
    setup_run.accept_licence()
    before = snapshot()
    setup_run.choose(folder, desktop=False, run_after=False)
    # The field shows the folder as typed; an ANSI read of it would have given a look-alike.
    assert setup_run.folder_edit()["text"] == folder
    driver.click(parent=form, text=NEXT)
    box = driver.wait_message_box(title="Морвален")
    assert box["text"] == CANNOT_CREATE
    driver.press(box, IDOK)
    wait_until(lambda: not driver.windows(cls="#32770"), what="the box to close")
    assert driver.info(form)["visible"]
    driver.click(parent=form, text=CANCEL)
    assert setup_run.wait_exit(30) == 0
    registry, files = before.changes()
    assert not registry, str(registry)
    assert not files, str(files)
