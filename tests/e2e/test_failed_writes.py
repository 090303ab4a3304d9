"""Writes that fail: a disk that fills up (a small tmpfs mapped as drive D:) and a setup ended by
force while it writes a large product image. Every file is the earlier one or the new one, whole,
or absent; a failed installation is not reported as done; the next run and uninstall.exe clean up."""
import random
import subprocess
import time

import pytest

from build_trees import large_image_build as build_large_image
from harness import IDOK, IDYES, DriverError, WindowsBuild, wait_until
from installed import INSTALLED_FILES as FILES, MENU_ROOT, REPORT, carried_paths
from product import DEFAULT_FOLDER, UNINSTALL_KEY
from setup_run import NEXT, SetupRun


PARTIAL_PATTERN = "~mv[0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f].tmp"  # a fresh name for each file
DRIVE_FOLDER = "D:\\Morvalen"
MENU = MENU_ROOT + "Морвален\\"
DESKTOP_LINK = "C:\\users\\Public\\Desktop\\Морвален.lnk"
CANT_INSTALL = "Не удается установить файл "
PAGE = 4096


def pages(size: int) -> int:
    return -(-size // PAGE)


class SmallDrive:
    """A tmpfs of a given size, mounted on the host and mapped as the prefix's drive D:."""

    def __init__(self, prefix, mountpoint):
        self.root = mountpoint
        self.root.mkdir()
        done = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k,mode=0755", "tmpfs", str(mountpoint)],
                              capture_output=True, text=True)
        if done.returncode != 0:
            pytest.skip(f"cannot mount a small tmpfs as a disk that fills up here: {done.stderr.strip()}")
        (prefix.path / "dosdevices" / "d:").symlink_to(mountpoint)

    def resize(self, size: int):
        subprocess.run(["mount", "-o", f"remount,size={size}", str(self.root)], check=True)

    def unmount(self):
        subprocess.run(["umount", "-l", str(self.root)], capture_output=True)


@pytest.fixture
def small_drive(wine_prefix, tmp_path):
    drive = SmallDrive(wine_prefix, tmp_path / "small-drive")
    yield drive
    drive.unmount()


def answer_boxes_until_exit(driver, process, timeout=180.0):
    """Presses OK on every box the setup shows until it ends; the boxes' texts and its exit code."""
    texts = []
    deadline = time.monotonic() + timeout
    while process.running():
        assert time.monotonic() < deadline, f"the setup still runs after {timeout} s; boxes so far: {texts}"
        try:
            box = driver.wait_message_box(timeout_ms=1000)
        except DriverError:
            continue
        texts.append(box["text"])
        driver.press(box, IDOK)
        # Wine may give the next box the same handle: wait until this one is gone.
        driver.wait_gone(box, timeout_ms=10000)
    return texts, process.wait(10)


def check_failed_run_left_no_more(driver, wine_prefix, folder):
    """What a failed run leaves besides the files: the entry without its size, an empty menu folder,
    no desktop shortcut, no product started."""
    values = {v["name"] for v in driver.reg_values("HKLM", UNINSTALL_KEY, view=64)}
    assert "UninstallString" in values and "EstimatedSize" not in values
    assert list(wine_prefix.host_path(MENU).iterdir()) == []
    assert not wine_prefix.host_path(DESKTOP_LINK).exists()
    assert not (folder / "standin_started.txt").exists()
    assert driver.windows(cls="TMVMainForm") == []


def uninstall_everything(driver, wine_prefix, uninstaller, folder):
    """Runs the installed uninstall.exe: Yes, then OK; everything of the product goes."""
    process = wine_prefix.start(uninstaller, name="uninstall")
    confirmation = driver.wait_message_box(timeout_ms=30000)
    driver.press(confirmation, IDYES)
    driver.wait_gone(confirmation, timeout_ms=10000)
    final = driver.wait_message_box(timeout_ms=30000)
    driver.press(final, IDOK)
    assert process.wait(30) == 0
    wait_until(lambda: not folder.exists(), timeout=30, interval=0.2, what=f"{folder} to go")
    assert driver.reg_values("HKLM", UNINSTALL_KEY, view=64) is None
    assert not wine_prefix.host_path(MENU).exists()
    assert not wine_prefix.host_path(DESKTOP_LINK).exists()


def start_through_the_wizard(setup_run, folder=None):
    setup_run.start()
    setup_run.answer_language_prompt()
    setup_run.open_licence_page()
    setup_run.accept_licence()
    setup_run.choose(folder, desktop=True, run_after=True)
    setup_run.driver.click(parent=setup_run.form, text=NEXT)


@pytest.mark.parametrize("installation", ["fresh", "over-an-earlier-version"])
@pytest.mark.wine_locale("ru")
def test_disk_that_fills_up(driver, wine_prefix, windows_build, small_drive, carried_files, installation, screenshot):
    folder = small_drive.root / "Morvalen"
    sizes = {name: len(data) for name, data in carried_files.items()}
    earlier = {}
    if installation == "fresh":
        # Room for the program and ten pages more: neither the uninstaller nor the library fits.
        assert sizes["uninstall.exe"] > 10 * PAGE and sizes["riched32.dll"] > 10 * PAGE
        small_drive.resize((pages(sizes["Morvalen.exe"]) + 10) * PAGE)
        failed = ["uninstall.exe", "riched32.dll"]
    else:
        # Smaller files of an earlier version, and less room than the new program needs beside the
        # earlier one: the program fails; the uninstaller and the library then fit.
        earlier = {name: b"MZ earlier " + random.Random(name).randbytes(size // 2) for name, size in sizes.items()}
        small_drive.resize(8 << 20)
        folder.mkdir()
        for name, data in earlier.items():
            (folder / name).write_bytes(data)
        room = 100
        assert pages(sizes["Morvalen.exe"]) > room >= pages(sizes["uninstall.exe"]) + pages(sizes["riched32.dll"])
        small_drive.resize(sum(pages(len(data)) for data in earlier.values()) * PAGE + room * PAGE)
        failed = ["Morvalen.exe"]

    setup_run = SetupRun(wine_prefix, driver, windows_build, screenshot)
    start_through_the_wizard(setup_run, DRIVE_FOLDER)
    texts, exit_code = answer_boxes_until_exit(driver, setup_run.process)

    expected = []
    for name in failed:
        expected.append(CANT_INSTALL + DRIVE_FOLDER + "\\" + name)
        if name not in earlier:  # an absent file is also reported after the run's wait
            expected.append(CANT_INSTALL + name)
    assert texts == expected  # no report
    assert exit_code == 0
    for name in FILES:
        path = folder / name
        if name in failed:
            assert (path.read_bytes() == earlier[name]) if name in earlier else not path.exists(), name
        else:
            assert path.read_bytes() == carried_files[name], name
    assert sorted(p.name for p in folder.iterdir()) == sorted(set(FILES) - set(failed) | set(earlier))
    check_failed_run_left_no_more(driver, wine_prefix, folder)

    # Space freed: the next run completes, and the uninstaller removes everything.
    small_drive.resize(64 << 20)
    again = SetupRun(wine_prefix, driver, windows_build)
    report = again.install(folder=DRIVE_FOLDER, desktop=True, run_after=False)
    assert report["text"].startswith(REPORT)
    again.close_report(report)
    assert again.wait_exit(30) == 0
    assert {p.name: p.read_bytes() for p in folder.iterdir()} == carried_files
    uninstall_everything(driver, wine_prefix, DRIVE_FOLDER + "\\uninstall.exe", folder)


@pytest.fixture(scope="session")
def large_image_build(windows_build):
    """The build whose product image is large (build/tests/large-image-<arch>), and that image."""
    tree, image = build_large_image(windows_build.folder, windows_build.arch)
    return WindowsBuild(tree.folder, windows_build.arch), image


@pytest.mark.parametrize("afterwards", ["next-run", "uninstall"])
@pytest.mark.wine_locale("ru")
def test_setup_ended_while_writing_a_large_image_keeps_the_earlier_program(driver, wine_prefix, windows_build,
                                                                           large_image_build, carried_files,
                                                                           afterwards):
    build, image = large_image_build
    first = SetupRun(wine_prefix, driver, windows_build)
    first.close_report(first.install(desktop=True, run_after=False))
    assert first.wait_exit(30) == 0
    folder = wine_prefix.host_path(DEFAULT_FOLDER)
    program = folder / "Morvalen.exe"
    assert program.read_bytes() == carried_files["Morvalen.exe"]

    large = SetupRun(wine_prefix, driver, build)
    start_through_the_wizard(large)
    [partial] = wait_until(lambda: list(folder.glob(PARTIAL_PATTERN)), timeout=60, interval=0.002,
                           what="the new program being written")
    large.process.kill()
    assert 0 <= partial.stat().st_size < image.stat().st_size  # ended while it wrote
    assert program.read_bytes() == carried_files["Morvalen.exe"]

    if afterwards == "next-run":
        again = SetupRun(wine_prefix, driver, build)
        again.close_report(again.install(desktop=True, run_after=False))
        assert again.wait_exit(60) == 0
        assert program.read_bytes() == image.read_bytes()
        assert sorted(p.name for p in folder.iterdir()) == sorted(FILES)
    # Otherwise the earlier uninstaller, still in place, removes the file left behind with the rest.
    uninstall_everything(driver, wine_prefix, DEFAULT_FOLDER + "uninstall.exe", folder)


@pytest.mark.wine_locale("ru")
def test_large_program_that_does_not_fit_fails_part_way_and_leaves_no_part(driver, wine_prefix, small_drive,
                                                                          large_image_build):
    # The image is copied and written part by part at once; here the disk fills up after a few
    # parts, while the copy goes on. The copy is stopped, the part file deleted, the run failed.
    build, image = large_image_build
    small_drive.resize(16 << 20)
    folder = small_drive.root / "Morvalen"
    setup_run = SetupRun(wine_prefix, driver, build)
    start_through_the_wizard(setup_run, DRIVE_FOLDER)
    texts, exit_code = answer_boxes_until_exit(driver, setup_run.process)

    assert texts == [CANT_INSTALL + DRIVE_FOLDER + "\\Morvalen.exe", CANT_INSTALL + "Morvalen.exe"]  # no report
    assert exit_code == 0
    assert {p.name: p.read_bytes() for p in folder.iterdir()} == {
        name: path.read_bytes() for name, path in carried_paths(build).items() if name != "Morvalen.exe"}
    check_failed_run_left_no_more(driver, wine_prefix, folder)
