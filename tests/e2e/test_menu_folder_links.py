"""The per-user menu folders lie where that user may put a link: in the place of a menu folder of
the product's, or inside one. Neither the setup, which keeps the old menu folders aside and then
deletes them, nor the uninstaller deletes anything such a link names."""
import pytest

from product import DEFAULT_FOLDER
from uninstall_run import uninstall

VICTIM = "C:\\Victim\\"


def lay_out_victim(prefix):
    victim = prefix.host_path(VICTIM)
    victim.mkdir()
    (victim / "ledger.xls").write_bytes(b"the victim's ledger")
    (victim / "Morvalen.lnk").write_bytes(b"the victim's file of a shortcut's name")
    return victim


def plant_link(prefix, machine, menu_name, where):
    """A host symlink, a link to Windows programs (see wine.md)."""
    menu = prefix.host_path(machine.user_programs + menu_name)
    if where == "in-place-of-the-folder":
        menu.symlink_to(prefix.host_path(VICTIM), target_is_directory=True)
    else:
        menu.mkdir(exist_ok=True)
        (menu / "Morvalen.lnk").write_bytes(b"an earlier shortcut")
        (menu / "Notes").symlink_to(prefix.host_path(VICTIM), target_is_directory=True)


def check_victim(victim):
    assert sorted(p.name for p in victim.iterdir()) == ["Morvalen.lnk", "ledger.xls"]
    assert (victim / "ledger.xls").read_bytes() == b"the victim's ledger"


WHERE = ["in-place-of-the-folder", "inside-the-folder"]


@pytest.mark.parametrize("menu_name", ["Morvalen", "Морвален"])
@pytest.mark.parametrize("where", WHERE)
@pytest.mark.wine_locale("ru")
def test_setup_keeps_what_a_link_in_the_user_menu_names(setup_run, wine_prefix, machine, menu_name, where):
    victim = lay_out_victim(wine_prefix)
    plant_link(wine_prefix, machine, menu_name, where)
    setup_run.close_report(setup_run.install(desktop=False, run_after=False))
    assert setup_run.wait_exit(20) == 0
    check_victim(victim)
    assert wine_prefix.host_path(DEFAULT_FOLDER + "Morvalen.exe").is_file()


@pytest.mark.parametrize("where", WHERE)
@pytest.mark.wine_locale("ru")
def test_uninstaller_keeps_what_a_link_in_the_user_menu_names(setup_run, wine_prefix, machine, start_uninstaller,
                                                              where):
    setup_run.close_report(setup_run.install(desktop=False, run_after=False))
    assert setup_run.wait_exit(20) == 0
    victim = lay_out_victim(wine_prefix)
    plant_link(wine_prefix, machine, "Morvalen", where)
    uninstall(start_uninstaller, DEFAULT_FOLDER, language="ru")
    check_victim(victim)
