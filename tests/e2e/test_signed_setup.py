"""setup.exe as the build signs it (tests/build: a throwaway authority's certificate) still
starts under Wine, and the uninstaller it installs is the signed one."""
import pytest

from build_trees import signed_build
from harness import WindowsBuild
from pe_file import PeFile
from product import DEFAULT_FOLDER
from setup_run import SetupRun


@pytest.fixture(scope="module")
def signed_tree(windows_build):
    tree, _ = signed_build(windows_build.arch)
    return tree


@pytest.mark.wine_locale("ru")
def test_signed_setup_installs_the_signed_uninstaller(wine_prefix, driver, signed_tree, windows_build, screenshot):
    # The driver stays the usual build's; only the setup is the signed one.
    setup_run = SetupRun(wine_prefix, driver, WindowsBuild(signed_tree.folder, windows_build.arch), screenshot)
    setup_run.close_report(setup_run.install(desktop=False, run_after=False))
    assert setup_run.wait_exit() == 0
    installed = wine_prefix.host_path(DEFAULT_FOLDER + "uninstall.exe").read_bytes()
    assert PeFile(installed).certificate_table != (0, 0)
    assert installed == signed_tree.read("uninstall.exe")
