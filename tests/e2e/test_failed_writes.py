"""Writes that fail: a disk that fills up (a small tmpfs mapped as drive D:) and a setup ended by
force while it writes a large product image. Every file is the earlier one or the new one, whole,
or absent; a failed installation is not reported as done; the next run and uninstall.exe clean up."""
import random
import subprocess
import time

import pytest

from build_trees import large_image_build as build_large_image
from harness import IDOK, DriverError, WindowsBuild, wait_until
from installed import INSTALLED_FILES as FILES, MENU_ROOT
from product import DEFAULT_FOLDER, UNINSTALL_KEY
from setup_run import NEXT, SetupRun
from uninstall_run import uninstall


PARTIAL_PATTERN = "~mv[0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f].tmp"  # a fresh name for each file
DRIVE_FOLDER = "D:\\Morvalen"
MENU = MENU_ROOT + "Морвален\\"
DESKTOP_LINK = "C:\\users\\Public\\Desktop\\Морвален.lnk"
CANT_INSTALL = "Не удается установить файл "
NOT_COMPLETED = "Установка не завершена.\r\nНа Вашем компьютере ничего не изменено."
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


def drive_listing(root) -> dict:
    """{relative path: the file's bytes, or "folder"} of everything under a host folder."""
    return {str(path.relative_to(root)): "folder" if path.is_dir() else path.read_bytes()
            for path in sorted(root.rglob("*"))}


def kept_aside(root) -> list:
    """What a run keeps aside while it runs, wherever it is under a host folder."""
    return sorted(str(path) for path in root.rglob("~mvkept*"))


def check_nothing_of_the_run_remains(driver, wine_prefix, folder):
    """After a failed fresh installation: no entry, no menu folder, no desktop shortcut, no folder,
    no product started."""
    assert driver.reg_values("HKLM", UNINSTALL_KEY, view=64) is None
    assert not wine_prefix.host_path(MENU).exists()
    assert not wine_prefix.host_path(DESKTOP_LINK).exists()
    assert not folder.exists()
    assert driver.windows(cls="TMVMainForm") == []


def uninstall_everything(driver, wine_prefix, start_uninstaller, folder):
    """Runs the uninstall.exe installed in `folder`: Yes, then OK; everything of the product goes."""
    uninstall(start_uninstaller, folder, wait_for_cleanup=False)
    assert driver.reg_values("HKLM", UNINSTALL_KEY, view=64) is None
    assert not wine_prefix.host_path(MENU).exists()
    assert not wine_prefix.host_path(DESKTOP_LINK).exists()


def start_through_the_wizard(setup_run, folder=None):
    """The wizard, both options on, then "Далее" with no wait for the progress window: the test
    looks at the run while it writes."""
    setup_run.prepare(folder, desktop=True, run_after=True)
    setup_run.driver.click(parent=setup_run.form, text=NEXT)


def failing_at(name, sizes):
    """The files the run fails at when the drive has room for the files before `name` and ten
    pages more: that one and every one after it, none of which fits in ten pages."""
    failed = list(FILES[FILES.index(name):])
    assert all(pages(sizes[n]) > 10 for n in failed)
    room = sum(pages(sizes[n]) for n in FILES[:FILES.index(name)]) + 10
    return failed, room


@pytest.mark.parametrize("failing", FILES)
@pytest.mark.wine_locale("ru")
def test_fresh_installation_that_fails_leaves_the_machine_as_it_was(driver, wine_prefix, windows_build, small_drive,
                                                                    carried_files, snapshot, failing):
    sizes = {name: len(data) for name, data in carried_files.items()}
    failed, room = failing_at(failing, sizes)
    small_drive.resize(room * PAGE)
    before, drive_before = snapshot(), drive_listing(small_drive.root)

    setup_run = SetupRun(wine_prefix, driver, windows_build)
    start_through_the_wizard(setup_run, DRIVE_FOLDER)  # the wizard makes D:\Morvalen
    texts, exit_code = answer_boxes_until_exit(driver, setup_run.process)

    expected = []
    for name in failed:
        expected += [CANT_INSTALL + DRIVE_FOLDER + "\\" + name, CANT_INSTALL + name]
    assert texts == expected + [NOT_COMPLETED]  # no report
    assert exit_code == 0
    registry, files = before.changes()  # both registry views, the menu, the desktop, all of drive C:
    assert not registry and not files, f"{registry}\n{files}"
    assert drive_listing(small_drive.root) == drive_before
    check_nothing_of_the_run_remains(driver, wine_prefix, small_drive.root / "Morvalen")


def make_it_an_earlier_version(driver, windows_build, folder):
    """Turns the installation in `folder` into one of an earlier, smaller version: smaller files (a
    program that runs and says so), the entry's version values, and an entry of a still earlier
    installation in the 32-bit view."""
    earlier = {name: b"MZ earlier " + random.Random(name).randbytes(len((folder / name).read_bytes()) // 2)
               for name in FILES}
    earlier["Morvalen.exe"] = windows_build.exe("planted_program.exe").read_bytes()
    for name, data in earlier.items():
        (folder / name).write_bytes(data)
    driver.reg_write("HKLM", UNINSTALL_KEY, "DisplayVersion", "1400")
    driver.reg_write("HKLM", UNINSTALL_KEY, "VersionMajor", 1400)
    driver.reg_write("HKLM", UNINSTALL_KEY, "EstimatedSize", 300)
    driver.reg_write("HKLM", UNINSTALL_KEY, "Comments", "an earlier value this setup does not write")
    driver.reg_write("HKLM", UNINSTALL_KEY, "UninstallString", DRIVE_FOLDER + "\\uninstall.exe", view=32)
    driver.reg_write("HKLM", UNINSTALL_KEY, "DisplayVersion", "1300", view=32)
    return earlier


@pytest.mark.parametrize("failing", FILES)
@pytest.mark.wine_locale("ru")
def test_upgrade_that_fails_puts_the_earlier_version_back(driver, wine_prefix, windows_build, small_drive,
                                                          carried_files, snapshot, failing):
    small_drive.resize(16 << 20)
    first = SetupRun(wine_prefix, driver, windows_build)
    first.close_report(first.install(folder=DRIVE_FOLDER, desktop=True, run_after=False))
    assert first.wait_exit(30) == 0
    folder = small_drive.root / "Morvalen"
    earlier = make_it_an_earlier_version(driver, windows_build, folder)
    sizes = {name: len(data) for name, data in carried_files.items()}
    failed, room = failing_at(failing, sizes)
    # The earlier files stay on the drive while the run keeps them aside.
    small_drive.resize((sum(pages(len(data)) for data in earlier.values()) + room) * PAGE)
    before, drive_before = snapshot(), drive_listing(small_drive.root)

    setup_run = SetupRun(wine_prefix, driver, windows_build)
    start_through_the_wizard(setup_run, DRIVE_FOLDER)
    texts, exit_code = answer_boxes_until_exit(driver, setup_run.process)

    # An earlier file is there after the run's wait: only the write's own box for each.
    assert texts == [CANT_INSTALL + DRIVE_FOLDER + "\\" + name for name in failed] + [NOT_COMPLETED]
    assert exit_code == 0
    registry, files = before.changes()  # entry values in both views, menu folder, shortcuts, desktop
    assert not registry and not files, f"{registry}\n{files}"
    assert drive_listing(small_drive.root) == drive_before
    assert {p.name: p.read_bytes() for p in folder.iterdir()} == earlier
    # The earlier program starts.
    assert wine_prefix.run(DRIVE_FOLDER + "\\Morvalen.exe", timeout=60) == 0
    ran = wine_prefix.host_path("C:\\planted-ran.txt").read_text(errors="replace")
    assert ran.splitlines()[0].lower() == (DRIVE_FOLDER + "\\Morvalen.exe").lower()


@pytest.mark.wine_locale("ru")
def test_successful_upgrade_leaves_nothing_kept_aside(driver, wine_prefix, windows_build, carried_files):
    for run in range(2):
        setup_run = SetupRun(wine_prefix, driver, windows_build)
        setup_run.close_report(setup_run.install(desktop=True, run_after=False))
        assert setup_run.wait_exit(30) == 0
    assert kept_aside(wine_prefix.drive_c) == []
    folder = wine_prefix.host_path(DEFAULT_FOLDER)
    assert {p.name: p.read_bytes() for p in folder.iterdir()} == carried_files


@pytest.fixture(scope="session")
def large_image_build(windows_build):
    """The build whose product image is large (build/tests/large-image-<arch>), and that image."""
    tree, image = build_large_image(windows_build.folder, windows_build.arch)
    return WindowsBuild(tree.folder, windows_build.arch), image


@pytest.mark.parametrize("afterwards", ["next-run", "uninstall"])
@pytest.mark.wine_locale("ru")
def test_setup_ended_while_writing_a_large_image_keeps_the_earlier_program(driver, wine_prefix, windows_build,
                                                                           large_image_build, carried_files,
                                                                           start_uninstaller, afterwards):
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
    uninstall_everything(driver, wine_prefix, start_uninstaller, DEFAULT_FOLDER)
    # What the ended run kept aside is gone too: the next run undid it, or the uninstaller removed it.
    assert kept_aside(wine_prefix.drive_c) == []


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

    assert texts == [CANT_INSTALL + DRIVE_FOLDER + "\\Morvalen.exe", CANT_INSTALL + "Morvalen.exe",
                     NOT_COMPLETED]  # no report
    assert exit_code == 0
    check_nothing_of_the_run_remains(driver, wine_prefix, folder)
