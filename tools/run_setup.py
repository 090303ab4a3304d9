"""The part of tools/run-setup.sh that runs setup.exe under Wine and tells what it installed.
It uses the end-to-end harness (tests/e2e/harness) for Wine, the display and the UI driver."""
import argparse
import os
import shutil
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path[:0] = [str(ROOT / "tests" / "e2e"), str(ROOT / "tests" / "build")]

from harness import DriverError, Prefix, WindowsBuild  # noqa: E402
from harness.driver import Driver  # noqa: E402
from harness.paths import artifacts_dir  # noqa: E402
from harness.wine import WineHost, boot_template, use_virtual_desktop  # noqa: E402
from harness.xvfb import Xvfb  # noqa: E402
from installed import INSTALLED_FILES  # noqa: E402
from pe_file import PeFile  # noqa: E402
from product import UNINSTALL_KEY  # noqa: E402
from setup_run import SetupRun  # noqa: E402

SHELL_FOLDERS = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"
# The order in which the setup writes them; a value it does not write would come last.
ENTRY_ORDER = ["DisplayName", "UninstallString", "DisplayIcon", "DisplayVersion", "VersionMajor", "VersionMinor",
               "InstallLocation", "InstallDate", "Publisher", "URLInfoAbout", "HelpLink", "URLUpdateInfo",
               "NoModify", "NoRepair", "EstimatedSize"]
PRODUCT_FILE = INSTALLED_FILES[0]  # the program the setup starts when asked to
ARCH_OF_MACHINE = {0x14C: "win32", 0x8664: "win64"}
# How long the product may take to start, to show its first window, and to end once asked to close.
PRODUCT_START_S, PRODUCT_WINDOW_S, PRODUCT_CLOSE_S = 30, 15, 15


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", type=Path, required=True, help="build folder with setup.exe")
    parser.add_argument("--driver", type=Path, help="uidriver.exe (default: the one in --build)")
    parser.add_argument("--work", type=Path, required=True, help="folder for the Wine prefix and its template")
    parser.add_argument("--template", type=Path, help="a booted prefix to copy (default: one booted once in --work)")
    parser.add_argument("--screenshots", type=Path, help="default: build/e2e-artifacts/run-setup")
    parser.add_argument("--locale", choices=["ru", "en"], default="en")
    arguments = parser.parse_args()
    for name in ("build", "driver", "work", "template", "screenshots"):
        if getattr(arguments, name) is not None:  # Wine's programs run in the prefix's folder
            setattr(arguments, name, getattr(arguments, name).resolve())
    return arguments


def windows_build(folder: Path) -> WindowsBuild:
    """The build in `folder`, its architecture read from setup.exe's PE header."""
    build = WindowsBuild(folder, "win32")
    machine = PeFile(build.exe("setup.exe").read_bytes()).machine
    if machine not in ARCH_OF_MACHINE:
        sys.exit(f"run-setup: {folder / 'setup.exe'} is built for PE machine {machine:#x}, neither i386 nor x86-64")
    return WindowsBuild(folder, ARCH_OF_MACHINE[machine])


def prepare_prefix(host, work: Path, template: Path, locale: str) -> Prefix:
    if template is None:
        template = work / "template"
        if not (template / "system.reg").exists():
            print(f"Booting a Wine prefix once, in {template} (about 15 s) ...", flush=True)
            shutil.rmtree(template, ignore_errors=True)
            boot_template(host, template)
    folder = work / "prefix"
    shutil.rmtree(folder, ignore_errors=True)
    return Prefix(host, template, folder, locale, work / "logs", process_timeout=3600)


def drive(run: SetupRun, driver):
    """Accept, keep the proposed folder, both options on; tell what the windows showed."""
    run.prepare(desktop=True, run_after=True)
    print(f"Licence accepted; proposed folder: {run.proposed_folder()}, both options on")
    run.confirm()
    box = run.wait_report()
    # Every box but the language prompt gets its Russian text in Unicode: it reads as it is.
    print("Report box:\n  " + box["text"].replace("\r\n", "\n  "), flush=True)
    run.close_report(box)
    watch_product(run, driver)
    print(f"setup.exe ended with exit code {run.wait_exit(60)}.")


def watch_product(run: SetupRun, driver):
    """Whatever the product does when started: its process, its first window, and its end once
    that window is asked to close; each with a limit, and what was seen said."""
    process = poll(lambda: driver.processes(PRODUCT_FILE), PRODUCT_START_S)
    if not process:
        print(f"No process {PRODUCT_FILE} within {PRODUCT_START_S} s: the product did not start, or ended at once.")
        return
    pid = process[0]["pid"]
    print(f"The product started: process {pid} ({process[0]['name']}).")
    try:
        window = driver.wait_window(pid=pid, timeout_ms=PRODUCT_WINDOW_S * 1000)
    except DriverError:
        print(f"It showed no window within {PRODUCT_WINDOW_S} s; it is ended with the prefix.")
        return
    place = "in front" if is_foreground(driver, window) else "NOT in front"
    print(f"Its first window: class {window['class']}, title \"{window['text']}\", {place}.")
    run.screenshot_of("6-product", window)
    try:
        driver.close(window)
    except DriverError as error:
        print(f"It could not be asked to close ({error}); it is ended with the prefix.")
        return
    ended = driver.wait_process(pid, PRODUCT_CLOSE_S * 1000)
    if ended is None or ended["running"] is False:
        code = "unknown" if ended is None else ended["exit_code"]
        print(f"Asked to close (WM_CLOSE), the product ended, exit code {code}.")
    else:
        print(f"Asked to close (WM_CLOSE), the product still ran after {PRODUCT_CLOSE_S} s; "
              "it is ended with the prefix.")


def poll(condition, limit: float, interval: float = 0.2):
    """condition()'s first true answer within `limit` seconds, else its last answer."""
    deadline = time.monotonic() + limit
    while True:
        answer = condition()
        if answer or time.monotonic() > deadline:
            return answer
        time.sleep(interval)


def is_foreground(driver, window) -> bool:
    return driver.call("focus", "--hwnd", window["hwnd"])[0]["foreground"] == window["hwnd"]


def print_installation(driver, prefix):
    values = driver.reg_values("HKLM", UNINSTALL_KEY, view=64)
    if values is None:
        print("\nNothing installed: there is no uninstall entry.")
        return
    values.sort(key=lambda v: ENTRY_ORDER.index(v["name"]) if v["name"] in ENTRY_ORDER else len(ENTRY_ORDER))
    print(f"\nUninstall entry HKLM\\{UNINSTALL_KEY} (64-bit view):")
    for value in values:
        print(f"  {value['name']:<16} {value['type']:<9} {value['data']}")
    entry = {v["name"]: v["data"] for v in values}

    folder = entry.get("InstallLocation", "") + "\\"
    print(f"\nFiles in {folder}:")
    for path in sorted(prefix.host_path(folder).iterdir()):
        print(f"  {path.name:<24} {path.stat().st_size:>9} bytes")

    print("\nShortcuts:")
    name = entry.get("DisplayName", "")
    # The product's menu folder with all it holds, and the program's shortcut on the desktop.
    places = [("Common Programs", f"{name}/*"), ("Common Desktop", f"{name}.lnk")]
    for folder_value, pattern in places:
        folder = driver.reg_read("HKLM", SHELL_FOLDERS, folder_value)
        if folder is None:
            continue
        for path in sorted(prefix.host_path(folder["data"]).glob(pattern)):
            print(f"  {prefix.windows_path(path)}\n      -> {describe_shortcut(driver, path)}")


def describe_shortcut(driver, path: Path) -> str:
    if path.suffix.lower() == ".url":
        return " | ".join(path.read_bytes().decode("ascii", "replace").split("\r\n")).strip(" |")
    link = driver.resolve_lnk(path)
    return (f"{link['target']}  (working folder {link['working_directory']}, description "
            f"\"{link['description']}\", show command {link['show_command_in_file']}, "
            f"icon {link['icon_location']},{link['icon_index']})")


def main():
    arguments = parse_arguments()
    build = windows_build(arguments.build)
    on_user_screen = bool(os.environ.get("DISPLAY"))
    (arguments.work / "home").mkdir(parents=True, exist_ok=True)
    xvfb = None if on_user_screen else Xvfb(log=arguments.work / "xvfb.log")
    display = os.environ["DISPLAY"] if on_user_screen else xvfb.display
    host = WineHost(display, arguments.work / "home", runs_32bit=build.arch == "win32")
    prefix = prepare_prefix(host, arguments.work, arguments.template, arguments.locale)
    if xvfb:
        use_virtual_desktop(prefix.path)  # frames and title bars on the private display
    driver = Driver(prefix, arguments.driver or build.exe("uidriver.exe"))
    shots = arguments.screenshots or artifacts_dir() / "run-setup"
    shutil.rmtree(shots, ignore_errors=True)
    shots.mkdir(parents=True)
    taken = []

    def screenshot(name, rect=None):
        if xvfb:
            taken.append(xvfb.screenshot(shots / f"{name}.png", rect))

    run = SetupRun(prefix, driver, build, screenshot)
    try:
        if on_user_screen:
            print(f"setup.exe is open on your display {display}: go through it; this waits until it ends.")
            run.start()
            print(f"setup.exe ended with exit code {run.wait_exit(3600)}.")
        else:
            print(f"No DISPLAY: setup.exe runs on a private display {display}, driven by the UI driver.")
            drive(run, driver)
        print_installation(driver, prefix)
        if taken:
            print("\nScreenshots:")
            for path in taken:
                print(f"  {path}")
        print(f"\nThe Wine prefix stays in {prefix.path} (WINEPREFIX) for a look around.")
    finally:
        driver.stop()
        if xvfb:
            prefix.shutdown()
            xvfb.stop()


if __name__ == "__main__":
    main()
