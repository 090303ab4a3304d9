"""Fixtures of the end-to-end tests; see README.md beside this file."""
import itertools
import os
import shutil
import threading

import pytest

from harness import Driver, Prefix, Snapshot
from harness.paths import artifacts_dir, safe_name
from harness.wine import ARCHES, LOCALES, WineHost, boot_template, choose_build, set_windows_version
from harness.wine import host_runs_32bit as probe_host_runs_32bit
from harness.wine import use_virtual_desktop
from harness.xvfb import Xvfb
from installed import carried_paths
from setup_run import SetupRun
from uninstall_run import AREAS, Machine, Uninstaller

TEST_TIMEOUT = float(os.environ.get("MV_E2E_TEST_TIMEOUT", "300"))
_prefix_numbers = itertools.count()


def pytest_configure(config):
    config.addinivalue_line("markers", "wine_locale(name): run the test's prefix in this locale (ru, en, ja or mixed)")
    config.addinivalue_line("markers", "wine_arch(name): the test's prefix is a 64-bit (win64, the default) or a "
                                       "32-bit Windows (win32)")
    config.addinivalue_line("markers", "windows_version(name): the Windows version Wine reports (win7, win10, "
                                       "winxp64, ...); default: Wine's own (win7)")
    config.addinivalue_line("markers", "outside_virtual_desktop: the programs run on the bare display, not in "
                                       "Wine's virtual desktop (every other test's), as without a window manager")


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    setattr(item, f"report_{report.when}", report)


@pytest.fixture(scope="session")
def host_runs_32bit():
    return probe_host_runs_32bit()


@pytest.fixture(scope="session")
def windows_build(host_runs_32bit):
    """The executables to test: build/win32, or build/win64 where i386 code cannot run."""
    return choose_build(host_runs_32bit)


@pytest.fixture(scope="session")
def xvfb(tmp_path_factory):
    """This process's own display (each worker of a parallel run has one)."""
    server = Xvfb(log=tmp_path_factory.getbasetemp() / "xvfb.log")
    yield server
    server.stop()


@pytest.fixture(scope="session")
def wine_session_dir(tmp_path_factory):
    return tmp_path_factory.mktemp("wine")


@pytest.fixture(scope="session")
def wine_host(xvfb, wine_session_dir, host_runs_32bit):
    home = wine_session_dir / "home"
    home.mkdir()
    return WineHost(xvfb.display, home, host_runs_32bit)


@pytest.fixture(scope="session")
def wine_templates(wine_host, wine_session_dir):
    """templates(arch): one booted template prefix per architecture, booted when a test first needs it."""
    booted = {}

    def template(arch):
        if arch not in booted:
            booted[arch] = boot_template(wine_host, wine_session_dir / f"template-{arch}", arch)
        return booted[arch]

    yield template
    if not os.environ.get("MV_E2E_KEEP_PREFIX"):
        for folder in booted.values():
            shutil.rmtree(folder, ignore_errors=True)


def _chosen(request, name, default):
    """A fixture's value: the test's (indirect) parameter, else its marker's argument, else `default`."""
    if hasattr(request, "param"):
        return request.param
    marker = request.node.get_closest_marker(name)
    return marker.args[0] if marker else default


@pytest.fixture
def wine_arch(request, host_runs_32bit):
    """"win64" unless the test is parametrized (indirect) or marked with wine_arch("win32")."""
    arch = _chosen(request, "wine_arch", "win64")
    assert arch in ARCHES, arch
    if arch == "win32" and not host_runs_32bit:
        pytest.skip("a 32-bit Windows prefix needs a host that runs 32-bit code, and this one cannot")
    return arch


@pytest.fixture
def windows_version(request):
    """The Windows version Wine reports, by Wine's name; None: Wine's default (win7, 6.1)."""
    return _chosen(request, "windows_version", None)


@pytest.fixture
def shipping_build(windows_build):
    """The shipping i686 build; the test skips where the host cannot run it."""
    if windows_build.arch != "win32":
        pytest.skip(f"needs the shipping i686 build, and this host runs the {windows_build.arch} one "
                    "(it cannot execute 32-bit code)")
    return windows_build


@pytest.fixture
def wine_locale(request):
    """"en" unless the test is parametrized (indirect) or marked with wine_locale("ru")."""
    return _chosen(request, "wine_locale", "en")


@pytest.fixture
def test_artifacts(request):
    """The test's own folder of screenshots and logs, emptied of an earlier run's."""
    folder = artifacts_dir() / safe_name(request.node.nodeid)
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    return folder


@pytest.fixture
def wine_prefix(request, wine_host, wine_templates, wine_arch, windows_version, wine_session_dir, wine_locale, xvfb,
                test_artifacts):
    """A fresh copy of the template prefix of the test's architecture, in its locale and Windows
    version, its programs in Wine's virtual desktop unless the test is marked
    outside_virtual_desktop. A watchdog kills everything in it after MV_E2E_TEST_TIMEOUT seconds
    and fails the test; a failed test leaves a screenshot."""
    assert wine_locale in LOCALES, wine_locale
    prefix = Prefix(wine_host, wine_templates(wine_arch), wine_session_dir / f"prefix-{next(_prefix_numbers)}",
                    wine_locale, test_artifacts / "logs", arch=wine_arch)
    if windows_version:
        set_windows_version(prefix.path, windows_version)
    # Without a window manager Wine's X11 driver waits about 2 s for one each time a window hides;
    # the virtual desktop is a window of its own, managing the programs' windows inside it.
    if not request.node.get_closest_marker("outside_virtual_desktop"):
        use_virtual_desktop(prefix.path)
    fired = threading.Event()

    def on_timeout():
        fired.set()
        prefix.shutdown()

    watchdog = threading.Timer(TEST_TIMEOUT, on_timeout)
    watchdog.daemon = True
    watchdog.start()
    yield prefix
    watchdog.cancel()
    report = getattr(request.node, "report_call", None)
    if report is not None and report.failed:
        try:
            xvfb.screenshot(test_artifacts / "failure.png")
        except Exception:  # noqa: BLE001 - a missing screenshot must not hide the failure
            pass
    prefix.shutdown()
    shared_written = prefix.shared_files_written()
    if not os.environ.get("MV_E2E_KEEP_PREFIX"):
        prefix.remove()
    if fired.is_set():
        pytest.fail(f"the test ran longer than {TEST_TIMEOUT} s; its programs were killed")
    if shared_written:
        pytest.fail(f"system files shared with the template were written: {shared_written}", pytrace=False)


@pytest.fixture
def driver(wine_prefix, windows_build):
    driver = Driver(wine_prefix, windows_build.exe("uidriver.exe"))
    yield driver
    driver.stop()


@pytest.fixture
def screenshot(xvfb, test_artifacts):
    """screenshot("name", rect=None) saves the screen, or the part `rect` ([left, top, right, bottom],
    e.g. a window's "rect") of it, as <artifacts>/<test>/name.png and returns the path."""
    return lambda name, rect=None: xvfb.screenshot(test_artifacts / f"{safe_name(name)}.png", rect)


@pytest.fixture
def setup_run(wine_prefix, driver, windows_build, screenshot):
    """The setup as a user goes through it: start, the wizard's pages, the report (setup_run.py)."""
    return SetupRun(wine_prefix, driver, windows_build, screenshot)


@pytest.fixture
def snapshot(driver, wine_prefix):
    """snapshot() records the registry areas and drive_c; .changes() tells what differs since."""
    return lambda **kwargs: Snapshot(driver, wine_prefix.drive_c, **kwargs)


# ---- what the setup carries and the uninstaller meets

@pytest.fixture
def machine(driver, wine_prefix):
    return Machine.read(driver, wine_prefix)


@pytest.fixture
def start_uninstaller(wine_prefix, driver, screenshot):
    return lambda exe, name="uninstall": Uninstaller(wine_prefix, driver, exe, screenshot, name)


@pytest.fixture
def areas_snapshot(snapshot):
    return lambda: snapshot(areas=AREAS)


@pytest.fixture
def carried_files(windows_build):
    """The bytes the setup carries, by installed name."""
    return {name: path.read_bytes() for name, path in carried_paths(windows_build).items()}
