"""uninstall.exe as a user goes through it, and the installations the tests lay out for it:
the run up to its boxes, the whole "Yes, then OK" walk, the machine's folders, the clean-up script
as it should read, the registry areas the uninstaller may touch."""
import time
from dataclasses import dataclass, field

from harness import IDNO, IDOK, IDYES, wait_until
from product import CURRENT_VERSION, DEFAULT_FOLDER, DISPLAY_NAME, UNINSTALL_KEY

SHELL_FOLDERS = CURRENT_VERSION + "\\Explorer\\Shell Folders"
RUN_KEY = CURRENT_VERSION + "\\Run"
MAKER_KEY = "Software\\Q's"
DEFAULT_MAKER_KEY = ".DEFAULT\\Software\\Q's"
SCRIPT_NAME = "q's_unin.cmd"
SYSTEM_FOLDER = "C:\\windows\\system32"
SYSTEM_TEMP = "C:\\windows\\temp\\"
PING = SYSTEM_FOLDER + "\\ping.exe"
DELAY_LINE = f"{PING} 127.0.0.1 -n 3 > nul || {PING} ::1 -n 3 > nul"
NAMES = ("Morvalen", "Морвален")  # the English and the Russian display name

# The registry areas the uninstaller may touch, and their neighbours.
AREAS = (
    ("HKLM", CURRENT_VERSION, 64, ()),
    ("HKCU", "Software", 64, ("Classes", "Wine")),
    ("HKU", ".DEFAULT\\Software", 64, ("Classes", "Wine")),
)

CONFIRMATION = {
    "ru": ("Подумайте лучше",
           "Всё готово к удалению программы \"Морвален\".\n\n"
           "Будет удалён соответствующий пункт из меню программ,\n"
           "ярлык на Рабочем столе и всё из папки {folder}.\n\n"
           "Перед установкой новой версии программы удаление не требуется,\n"
           "если только Вы не хотите сбросить все настройки и наработанный материал.\n\n"
           "Действительно ли Вы вынуждены удалить программу?"),
    "en": ("Think it over",
           "All is ready to uninstall the Morvalen program.\n\n"
           "Respective item of Programs menu, a shortcut on Desktop\n"
           "and everything in {folder} are going to be deleted.\n\n"
           "No need to uninstall the program before installation of its new version,\n"
           "unless you want to reset all options and logs.\n\nAre you really to uninstall it?"),
}
FINAL_MESSAGE = {
    "ru": ("Морвален", "Программа удалена из системы.\r\n\r\n"
                       "Если Вы сами создавали ярлыки для запуска программы,\r\nих придётся удалить вручную."),
    "en": ("Morvalen", "The program is now removed from your system.\r\n\r\n"
                       "If you created any shortcuts for launching the program,\r\nyou may need to remove them manually."),
}
NOT_FOUND = {
    "ru": "Не удалось найти папку {folder}\nудаляемой программы Morvalen",
    "en": "Can't find {folder} folder\nof the Morvalen program.",
}


@dataclass
class Machine:
    """The prefix's system folders, as the registry names them (Windows paths with a backslash)."""
    common_desktop: str
    common_programs: str
    user_programs: str
    user_desktop: str
    startup: str
    temp: str
    names: tuple  # the display names, which both programs give Windows in Unicode

    @classmethod
    def read(cls, driver, prefix):
        def folder(root, name):
            return driver.reg_read(root, SHELL_FOLDERS, name)["data"] + "\\"
        user_desktop = folder("HKCU", "Desktop")
        profile = user_desktop[: user_desktop.rstrip("\\").rfind("\\") + 1]
        return cls(folder("HKLM", "Common Desktop"), folder("HKLM", "Common Programs"), folder("HKCU", "Programs"),
                   user_desktop, folder("HKCU", "Startup"), profile + "Temp\\",
                   NAMES)

    def shortcut_files(self):
        """The product's shortcut files outside its menu folders."""
        return ([desktop + name + ".lnk" for desktop in (self.common_desktop, self.user_desktop) for name in self.names]
                + [self.startup + "Morvalen.lnk"])

    def menu_folders(self):
        return [root + name + "\\" for root in (self.user_programs, self.common_programs) for name in self.names]


@dataclass
class Installation:
    """What an installation into `folder` and a run of the product leave on the machine."""
    folder: str
    files: dict = field(default_factory=dict)  # name -> bytes


def lay_out_installation(prefix, driver, build, machine, folder=DEFAULT_FOLDER, entry_folder=None):
    """The product's files in `folder`, its uninstall entry naming `entry_folder` (default: the
    same), its shortcuts, autostart values and maker's keys; and neighbours of all of these
    that belong to something else and must survive."""
    installation = Installation(folder, {
        "Morvalen.exe": build.exe("standin_product.exe").read_bytes(),
        "uninstall.exe": build.exe("uninstall.exe").read_bytes(),
        "riched32.dll": build.exe("riched32_standin.dll").read_bytes(),
    })
    host_folder = prefix.host_path(folder)
    host_folder.mkdir(parents=True, exist_ok=True)
    for name, data in installation.files.items():
        (host_folder / name).write_bytes(data)
    entry = (entry_folder or folder) + "uninstall.exe"
    driver.reg_write("HKLM", UNINSTALL_KEY, "DisplayName", DISPLAY_NAME["ru" if prefix.lcid == 0x0419 else "en"])
    driver.reg_write("HKLM", UNINSTALL_KEY, "UninstallString", entry)
    driver.reg_write("HKLM", UNINSTALL_KEY, "NoModify", 1)
    driver.reg_write("HKLM", CURRENT_VERSION + "\\Uninstall\\Neighbour", "UninstallString", "C:\\Neighbour\\u.exe")
    driver.reg_write("HKCU", RUN_KEY, "Morvalen", folder + "Morvalen.exe")
    driver.reg_write("HKCU", RUN_KEY, "!Morvalen", folder + "Morvalen.exe /tray")
    driver.reg_write("HKCU", RUN_KEY, "Neighbour", "C:\\Neighbour\\n.exe")
    driver.reg_write("HKCU", MAKER_KEY + "\\Morvalen\\Options", "Theme", "dark")
    driver.reg_write("HKCU", MAKER_KEY + "\\Neighbour", "Theme", "light")
    driver.reg_write("HKU", DEFAULT_MAKER_KEY + "\\Morvalen", "Theme", "dark")
    driver.reg_write("HKU", DEFAULT_MAKER_KEY + "\\Neighbour", "Theme", "light")
    for path in machine.shortcut_files():
        write_file(prefix, path, b"shortcut")
    for menu in machine.menu_folders():
        write_file(prefix, menu + "Morvalen.lnk", b"shortcut")
        write_file(prefix, menu + "Uninstall the program.lnk", b"shortcut")
    for neighbour in (machine.common_desktop + "Neighbour.lnk", machine.user_desktop + "Neighbour.lnk",
                      machine.startup + "Neighbour.lnk", machine.common_programs + "Neighbour\\Neighbour.lnk"):
        write_file(prefix, neighbour, b"someone else's")
    return installation


def write_file(prefix, windows_path, data):
    host = prefix.host_path(windows_path)
    host.parent.mkdir(parents=True, exist_ok=True)
    host.write_bytes(data)


def registry_item(root, key, value=None):
    """An entry as the snapshot names it."""
    return f"{root}[64]\\{key}" + (f":{value}" if value is not None else "")


def product_registry_items():
    """The registry items "Yes" must remove: each key item stands for its whole subtree."""
    return [registry_item("HKLM", UNINSTALL_KEY), registry_item("HKCU", RUN_KEY, "Morvalen"),
            registry_item("HKCU", RUN_KEY, "!Morvalen"), registry_item("HKCU", MAKER_KEY + "\\Morvalen"),
            registry_item("HKU", DEFAULT_MAKER_KEY + "\\Morvalen")]


def relative(prefix, windows_path):
    return str(prefix.host_path(windows_path).relative_to(prefix.drive_c))


def within(entry, items):
    """Whether a snapshot entry is one of the items or lies below one of them."""
    return any(entry == item or entry.startswith(item + "\\") or entry.startswith(item + ":") or
               entry.startswith(item + "/") for item in items)


class Uninstaller:
    """One run of an uninstall.exe up to its confirmation. `name` names its logs and screenshots."""

    def __init__(self, prefix, driver, exe, screenshot, name="uninstall"):
        self.prefix, self.driver, self.screenshot, self.name = prefix, driver, screenshot, name
        self.process = prefix.start(exe, name=name)

    def first_box(self):
        box = self.driver.wait_message_box(timeout_ms=30000)
        self.screenshot(f"{self.name}-1-first-box")
        return box

    def next_box(self, previous):
        window = self.driver.wait_window(cls="#32770", not_hwnd=previous, timeout_ms=30000)
        self.screenshot(f"{self.name}-2-next-box")
        return self.driver.message_box(window)

    def exit_code(self, timeout=15):
        return self.process.wait(timeout)


def script_folders(prefix):
    """The clean-up's own folders in the system's Temp folder (host paths)."""
    return sorted(prefix.host_path(SYSTEM_TEMP).glob("mv-*"))


def script_path(prefix, machine=None):
    """The clean-up's own folder, which holds the script; a path that does not exist when there is none."""
    folders = script_folders(prefix)
    assert len(folders) <= 1, folders
    return folders[0] if folders else prefix.host_path(SYSTEM_TEMP) / "mv-none"


def last_line(script_folder):
    """`script_folder`: the clean-up folder as the uninstaller spells it, without its backslash."""
    return (f'del "{script_folder}\\{SCRIPT_NAME}" & start "" /b {SYSTEM_FOLDER}\\cmd.exe /d /c '
            f'"{PING} 127.0.0.1 -n 2 > nul & rd /s /q {script_folder}"')


def expected_script(script_folder):
    """The script's lines: it names nothing but its own folder and the system folder."""
    return ["@echo off", DELAY_LINE, f'del "{script_folder}\\uninstall.exe"', DELAY_LINE, last_line(script_folder)]


def read_script(prefix):
    """The script's lines (ASCII) and whether every line ends with CR LF."""
    data = (script_path(prefix) / SCRIPT_NAME).read_bytes()
    return data.decode("ascii").split("\r\n")[:-1], data.endswith(b"\r\n") and \
        data.count(b"\n") == data.count(b"\r\n")


def check_script(prefix, uninstaller_bytes):
    """While the final message is open: the script in its own folder in the system's Temp folder,
    and beside it the uninstaller's own file, moved out of the installation folder."""
    lines, crlf = read_script(prefix)
    assert crlf, "every line ends with CR LF"
    assert lines == expected_script("C:\\windows\\Temp\\" + script_path(prefix).name)
    assert (script_path(prefix) / "uninstall.exe").read_bytes() == uninstaller_bytes


def wait_gone(host_path, timeout=30.0):
    """Seconds until the path no longer exists."""
    start = time.monotonic()
    wait_until(lambda: not host_path.exists(), timeout=timeout, interval=0.2, what=f"{host_path} to go")
    return time.monotonic() - start


def cleanup_folders(prefix):
    """The clean-up's own folders (host paths): in the system's Temp folder, or at the root of
    drive C: where that folder is missing."""
    return script_folders(prefix) + sorted(prefix.drive_c.glob("mv-*"))


def wait_cleaned_up(prefix, timeout=30.0):
    """Seconds until the clean-up has removed its own folder; one uninstaller leaves one at most."""
    assert len(cleanup_folders(prefix)) <= 1, cleanup_folders(prefix)
    start = time.monotonic()
    wait_until(lambda: not cleanup_folders(prefix), timeout=timeout, interval=0.2,
               what="the clean-up's own folder to go")
    return time.monotonic() - start


@dataclass
class Walked:
    """What the "Yes, then OK" walk met: both boxes, when OK was pressed (time.monotonic()), and
    the seconds the folder and then the clean-up took to go after the uninstaller had ended."""
    confirmation: dict
    final: dict
    closed_at: float
    folder_seconds: float = None
    cleanup_seconds: float = None


def uninstall(start_uninstaller, folder, language=None, shown_folder=None, while_confirmation_is_open=None,
              while_final_is_open=None, folder_goes=True, wait_for_cleanup=True):
    """A user removes the installation in `folder`: starts its uninstall.exe, answers Yes, presses OK
    on the final message; the uninstaller exits with 0. Then waits until `folder` is gone (unless
    `folder_goes` is false) and until the clean-up has removed its own folder (unless
    `wait_for_cleanup` is false).
    `language` ("ru", "en"): both boxes read as in that language, with their buttons, the
    confirmation naming `shown_folder` (default: `folder`). `while_confirmation_is_open(box)`,
    `while_final_is_open(box)`: what the test does while that box is open."""
    run = start_uninstaller(folder + "uninstall.exe")
    confirmation = run.first_box()
    if language:
        caption, text = CONFIRMATION[language]
        assert (confirmation["caption"], confirmation["text"]) == (caption, text.format(folder=shown_folder or folder))
        assert [b["id"] for b in confirmation["buttons"]] == [IDYES, IDNO]
    if while_confirmation_is_open:
        while_confirmation_is_open(confirmation)
    run.driver.press(confirmation, IDYES)
    final = run.next_box(confirmation)
    if language:
        assert (final["caption"], final["text"]) == FINAL_MESSAGE[language]
        assert [b["id"] for b in final["buttons"]] == [IDOK]
    if while_final_is_open:
        while_final_is_open(final)
    run.driver.press(final, IDOK)
    walked = Walked(confirmation, final, time.monotonic())
    assert run.exit_code(30) == 0
    if folder_goes:
        walked.folder_seconds = wait_gone(run.prefix.host_path(folder))
    if wait_for_cleanup:
        walked.cleanup_seconds = wait_cleaned_up(run.prefix)
    return walked


def uninstall_finds_no_folder(start_uninstaller, exe, language, folder):
    """A user starts `exe` where the uninstaller finds no installation folder: its one box, in
    `language`, names `folder`; OK ends the uninstaller with 0."""
    run = start_uninstaller(exe)
    box = run.first_box()
    assert (box["caption"], box["text"]) == (FINAL_MESSAGE[language][0], NOT_FOUND[language].format(folder=folder))
    assert [b["id"] for b in box["buttons"]] == [IDOK]
    run.driver.press(box, IDOK)
    assert run.exit_code() == 0
