"""The layers of the sources, read from their include lines: the platform layer imports nothing
above it, and only its Windows realisation sees the Windows headers."""
import pathlib
import re

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.MULTILINE)
ABOVE_PLATFORM = ("common/", "install/", "progress/", "setup/", "uninstaller/")


def includes(folder):
    for source in sorted((ROOT / folder).rglob("*")):
        if source.suffix in (".h", ".cpp"):
            for header in INCLUDE.findall(source.read_text(encoding="utf-8")):
                yield source.relative_to(ROOT).as_posix(), header


def test_the_platform_includes_nothing_above_it():
    found = list(includes("platform"))
    assert found, "no include line read under platform/"
    assert [(source, header) for source, header in found if header.startswith(ABOVE_PLATFORM)] == []


@pytest.mark.parametrize("folder", ["common", "install", "progress", "setup", "uninstaller", "platform"])
def test_only_the_windows_realisation_includes_windows_h(folder):
    found = [source for source, header in includes(folder)
             if header.lower() == "windows.h" and not source.startswith("platform/win32/")]
    assert found == []
