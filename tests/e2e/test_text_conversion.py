"""The Win32 layer's conversions between the program's code pages and UTF-16, run on Wine's real
code page tables through text_probe.exe: a folder the user sees goes to the system's code page only
when it converts exactly (no default character, no look-alike), and a path made of a system folder
and one of the program's Russian names reaches the W calls with each part read in its own code page."""
import json

import pytest

MENU = "C:\\Menu\\Морвален\\"


def probe_cases(wine_prefix, windows_build):
    process = wine_prefix.start(windows_build.exe("text_probe.exe"), name="text_probe")
    assert process.wait(60) == 0
    return [json.loads(line) for line in process.stdout().splitlines() if line.strip()]


@pytest.mark.parametrize("wine_locale", ["ru", "mixed"], indirect=True)
def test_folder_converts_exactly_or_not_at_all(wine_prefix, windows_build, wine_locale):
    cases = probe_cases(wine_prefix, windows_build)
    assert cases[0] == {"case": "system", "acp": wine_prefix.ansi_code_page}
    exact = {(c["text"], c["code_page"]): (c["exact"], c["bytes"]) for c in cases if c["case"] == "exact"}
    assert exact == {
        ("C:\\Café\\Morvalen", 1251): (False, ""),  # no "C:\Cafe\Morvalen"
        ("C:\\Café\\Morvalen", 1252): (True, "C:\\Café\\Morvalen".encode("cp1252").hex().upper()),
        ("C:\\Programme\\Über Morvalen", 1252): (True, "C:\\Programme\\Über Morvalen".encode("cp1252").hex().upper()),
        ("C:\\Морвален\\Morvalen", 1251): (True, "C:\\Морвален\\Morvalen".encode("cp1251").hex().upper()),
        ("C:\\Морвален\\Morvalen", 1252): (False, ""),  # no "C:\????????\Morvalen"
        ("C:\\Ā\\Morvalen", 1252): (False, ""),  # no best fit "C:\A\Morvalen"
        ("C:\\Morvalen\\ソ", 932): (True, "433A5C4D6F7276616C656E5C835C"),
        ("C:\\Morvalen\\ポ", 932): (True, "433A5C4D6F7276616C656E5C837C"),
        ("C:\\Морвален\\ソ\\Morvalen", 65001): (True, "C:\\Морвален\\ソ\\Morvalen".encode("utf-8").hex().upper()),
        ("C:\\\ufffd\\Morvalen", 65001): (False, ""),  # a lone surrogate (printed as U+FFFD)
        ("C:\\Morvalen", 0): (True, b"C:\\Morvalen".hex().upper()),
    }


@pytest.mark.parametrize("wine_locale", ["ru", "mixed"], indirect=True)
def test_russian_names_are_read_in_windows_1251_and_system_folders_in_the_system_code_page(
        wine_prefix, windows_build, wine_locale):
    wide = {c["name"]: bytes.fromhex(c["utf16"]).decode("utf-16-be")
            for c in probe_cases(wine_prefix, windows_build) if c["case"] == "wide"}
    assert wide["menu folder"] == MENU
    # The same byte of a system folder is another letter on each system.
    assert wide["system bytes"] == b"\xDC".decode(f"cp{wine_prefix.ansi_code_page}")
