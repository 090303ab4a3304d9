"""What an installation leaves on the machine, as the tests check it: the uninstall entry's
values, the shortcuts, the report."""
import datetime
import re
from pathlib import Path

from product import DISPLAY_NAME, UNINSTALL_KEY

# The files an installation writes, in the order it writes them, and the resource each is carried as.
RESOURCES = {"Morvalen.exe": "MORVALEN", "uninstall.exe": "UNINSTALL", "riched32.dll": "RICHED32"}
INSTALLED_FILES = tuple(RESOURCES)
WEB_ADDRESS = "https://www.morvalen.ru"
MENU_ROOT = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\"
DESKTOP = "C:\\users\\Public\\Desktop\\"
TITLE = {"ru": "Морвален для Windows", "en": "Morvalen for Windows"}
PUBLISHER = {"ru": "Студия Морвален", "en": "Morvalen Studio"}
UNINSTALL_LINK = {"ru": "Удаление программы.lnk", "en": "Uninstall the program.lnk"}
WEB_LINK = {"ru": "Интернет-сайт программы.url", "en": "Program's website.url"}
REPORT = 'На Ваш компьютер установлена программа "Морвален" 1500 БЕЗ ЗВУКОВ.'
REPORT_DESKTOP = ('\r\n\r\nНа "Рабочий стол" помещён ярлык программы,\r\n'
                  'который Вы можете без вреда удалить или переместить.')
SW_SHOW = 5


def carried_paths(build) -> dict:
    """The files a build's setup carries, by installed name, as its resource script names them."""
    script = (build.folder / "carried_files.rc").read_text()
    paths = dict(re.findall(r'^(\w+) \w+ "(.*)"$', script, re.MULTILINE))
    return {name: Path(paths[resource]) for name, resource in RESOURCES.items()}


def expected_entry(locale, target, carried_files):
    """The fifteen values but "InstallDate", which depends on the day of the run."""
    size_kb = sum(len(data) for data in carried_files.values()) >> 10
    help_link = WEB_ADDRESS + "/Morvalen.htm"
    return {
        "DisplayName": ("REG_SZ", DISPLAY_NAME[locale]),
        "UninstallString": ("REG_SZ", target + "uninstall.exe"),
        "DisplayIcon": ("REG_SZ", target + "Morvalen.exe"),
        "DisplayVersion": ("REG_SZ", "1500"),
        "VersionMajor": ("REG_DWORD", 1500),
        "VersionMinor": ("REG_DWORD", 0),
        "InstallLocation": ("REG_SZ", target.rstrip("\\")),
        "Publisher": ("REG_SZ", PUBLISHER[locale]),
        "URLInfoAbout": ("REG_SZ", WEB_ADDRESS),
        "HelpLink": ("REG_SZ", help_link),
        "URLUpdateInfo": ("REG_SZ", help_link),
        "NoModify": ("REG_DWORD", 1),
        "NoRepair": ("REG_DWORD", 1),
        "EstimatedSize": ("REG_DWORD", size_kb),
    }


def entry_values(driver, view=64):
    values = driver.reg_values("HKLM", UNINSTALL_KEY, view=view)
    return None if values is None else {v["name"]: (v["type"], v["data"]) for v in values}


def check_entry(driver, locale, target, carried_files, days):
    """The entry in the 64-bit view, with "InstallDate" one of `days` (the run may pass midnight)."""
    values = entry_values(driver)
    assert values is not None, "no uninstall entry in the 64-bit view"
    install_date = values.pop("InstallDate", None)
    assert install_date in {("REG_SZ", day) for day in days}
    # The folder's identity (volume serial, file index) that the uninstaller checks the folder against.
    folder_id = values.pop("InstallFolderId", None)
    assert folder_id and folder_id[0] == "REG_SZ" and re.fullmatch(r"[0-9a-f]{8}-[0-9a-f]{16}", folder_id[1]), folder_id
    assert values == expected_entry(locale, target, carried_files)


def check_link(driver, prefix, link_path, target, locale):
    host = prefix.host_path(link_path)
    assert host.is_file(), f"missing shortcut {link_path}"
    link = driver.resolve_lnk(host)
    assert link["target"] == target
    assert link["working_directory"] == target[: target.rfind("\\") + 1]
    assert link["description"] == TITLE[locale]
    assert link["arguments"] == ""
    assert link["show_command_in_file"] == SW_SHOW
    assert (link["icon_location"], link["icon_index"]) == (target, 0)


def today():
    return datetime.date.today().strftime("%Y%m%d")
