"""The platform's shared rules on the Windows realisation, run by rules_probe.exe under Wine:
the same checks the unit tests run on the fakes (tests/rules), here on the real registry and
file system."""
import json

import pytest


def run_probe(wine_prefix, windows_build, group):
    """The probe's answers for one group of rules: the system's ANSI code page, then the group's line."""
    process = wine_prefix.start(windows_build.exe("rules_probe.exe"), group, name=f"rules_probe-{group}")
    assert process.wait(60) == 0, process.stderr()
    system, *groups = [json.loads(line) for line in process.stdout().splitlines() if line.strip()]
    return system["acp"], groups


def test_the_registry_object_keeps_its_rules_on_windows(wine_prefix, windows_build):
    _, groups = run_probe(wine_prefix, windows_build, "registry")
    assert groups == [{"rules": "registry", "failed": []}]


@pytest.mark.wine_locale("ja")
def test_the_file_system_reads_double_byte_names_by_characters_on_windows(wine_prefix, windows_build):
    acp, groups = run_probe(wine_prefix, windows_build, "files")
    # The names are code page 932 bytes: on any other code page they are other characters.
    assert acp == 932, f"Wine ran the probe with ANSI code page {acp}, not 932: the Japanese locale " \
                       f"({wine_prefix.env.get('LC_ALL')}, LOCPATH {wine_prefix.env.get('LOCPATH')}) did not load"
    # A locale Wine names but the host cannot load also gives 932, and then no double-byte name is made.
    assert groups == [{"rules": "files", "failed": []}]
    assert not wine_prefix.host_path("C:\\MorvalenFileRules").exists()
