"""The README's main command: tools/run_setup.py (what tools/run-setup.sh runs once the build is
there), headless on the build under test, in English and Russian. What it prints of the
installation is read back and compared with the prefix it leaves: the files with their sizes, the
uninstall entry's values, the shortcuts with their targets, the screenshots."""
import os
import re
import subprocess
import sys
from pathlib import Path

import pytest

from harness import Driver, Prefix
from harness.paths import REPO_ROOT
from installed import (DESKTOP, MENU_ROOT, REPORT, REPORT_DESKTOP, UNINSTALL_LINK, WEB_ADDRESS, WEB_LINK,
                       check_entry, check_link, today)
from product import DEFAULT_FOLDER, DISPLAY_NAME, UNINSTALL_KEY

RUN_SETUP = REPO_ROOT / "tools" / "run_setup.py"


def run_setup_headless(build_folder: Path, work: Path, locale: str, *extra) -> subprocess.CompletedProcess:
    """tools/run_setup.py as tools/run-setup.sh runs it, with no DISPLAY: its own Xvfb and the UI driver."""
    env = {name: value for name, value in os.environ.items() if name != "DISPLAY"}
    return subprocess.run([sys.executable, str(RUN_SETUP), "--build", str(build_folder), "--work", str(work),
                           "--locale", locale, "--screenshots", str(work / "screenshots"), *map(str, extra)],
                          capture_output=True, text=True, env=env, timeout=300)


def printed_sections(output: str) -> dict:
    """The report's parts: the entry {name: (type, data)}, the files {name: size}, the shortcuts
    {Windows path: what it points to}, the screenshots [host paths]."""
    entry = dict((name, (kind, data)) for name, kind, data in
                 re.findall(r"^  (\w+) +(REG_\w+) +(.*)$", output.split("\nUninstall entry ")[1].split("\n\n")[0],
                            re.MULTILINE))
    files_part = output.split("\nFiles in ")[1].split("\n\n")[0]
    files = {name: int(size) for name, size in re.findall(r"^  (\S+) +(\d+) bytes$", files_part, re.MULTILINE)}
    shortcuts = dict(re.findall(r"^  (C:\\.*)\n      -> (.*)$", output.split("\nShortcuts:\n")[1].split("\n\n")[0],
                                re.MULTILINE))
    shots = output.split("\nScreenshots:\n")[1].split("\n\n")[0].split()
    return {"entry": entry, "files": files, "shortcuts": shortcuts, "screenshots": shots}


@pytest.fixture
def check_prefix(wine_host, wine_session_dir, windows_build, tmp_path):
    """open(folder, locale): a copy of the prefix the run left, with a driver to read it back."""
    opened = []

    def open_copy(folder: Path, locale: str):
        prefix = Prefix(wine_host, folder, wine_session_dir / f"check-{tmp_path.name}", locale, tmp_path / "logs")
        driver = Driver(prefix, windows_build.exe("uidriver.exe"))
        opened.append((prefix, driver))
        return prefix, driver

    yield open_copy
    for prefix, driver in opened:
        driver.stop()
        prefix.shutdown()
        prefix.remove()


@pytest.mark.parametrize("locale", ["en", "ru"])
def test_main_command_prints_what_is_on_the_disk(locale, windows_build, wine_templates, check_prefix, carried_files,
                                                 tmp_path):
    dates = {today()}
    work = tmp_path / "run-setup"
    done = run_setup_headless(windows_build.folder, work, locale, "--template", wine_templates("win64"))
    assert done.returncode == 0, done.stdout[-3000:] + done.stderr[-3000:]
    output = done.stdout
    dates.add(today())

    # The walk: the report as the box shows it, the stand-in product seen, closed, and the setup's end.
    assert ("Report box:\n  " + (REPORT + REPORT_DESKTOP).replace("\r\n", "\n  ")) in output
    assert re.search(r"^The product started: process \d+ \(Morvalen\.exe\)\.$", output, re.MULTILINE), output
    assert re.search(r'^Its first window: class TMVMainForm, title ".*", in front\.$', output, re.MULTILINE), output
    assert "Asked to close (WM_CLOSE), the product ended, exit code 0." in output
    assert "setup.exe ended with exit code 0." in output

    printed = printed_sections(output)
    prefix, driver = check_prefix(work / "prefix", locale)

    # The files: every one in the folder, with its size; the carried ones as the build carries them.
    folder = prefix.host_path(DEFAULT_FOLDER)
    assert printed["files"] == {path.name: path.stat().st_size for path in folder.iterdir()}
    for name, data in carried_files.items():
        assert (folder / name).read_bytes() == data, name

    # The entry: each value as the registry holds it, and as the installation writes it.
    held = driver.reg_values("HKLM", UNINSTALL_KEY, view=64)
    assert printed["entry"] == {v["name"]: (v["type"], str(v["data"])) for v in held}
    assert f"\nUninstall entry HKLM\\{UNINSTALL_KEY} (64-bit view):\n" in output
    check_entry(driver, locale, DEFAULT_FOLDER, carried_files, dates)

    # The shortcuts: each file of the menu folder and the desktop shortcut, with what it points to.
    name = DISPLAY_NAME[locale]
    menu = MENU_ROOT + name + "\\"
    on_disk = [menu + p.name for p in prefix.host_path(menu).iterdir()] + [DESKTOP + name + ".lnk"]
    assert sorted(printed["shortcuts"]) == sorted(on_disk)
    program, uninstaller = DEFAULT_FOLDER + "Morvalen.exe", DEFAULT_FOLDER + "Uninstall.exe"
    for link, target in ((menu + name + ".lnk", program), (menu + UNINSTALL_LINK[locale], uninstaller),
                         (DESKTOP + name + ".lnk", program)):
        check_link(driver, prefix, link, target, locale)
        assert printed["shortcuts"][link].startswith(f"{target}  (working folder {DEFAULT_FOLDER}, description ")
    web = menu + WEB_LINK[locale]
    assert prefix.host_path(web).read_bytes() == f"[InternetShortcut]\r\nURL={WEB_ADDRESS}\r\n".encode("ascii")
    assert printed["shortcuts"][web] == f"[InternetShortcut] | URL={WEB_ADDRESS}"

    # The screenshots it names are there; the English run met the language prompt first.
    assert all(Path(shot).is_file() for shot in printed["screenshots"])
    names = [Path(shot).stem for shot in printed["screenshots"]]
    assert names[0] == ("0-language-prompt" if locale == "en" else "1-licence-page")
    assert names[-1] == "6-product"
