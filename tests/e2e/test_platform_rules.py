"""The platform's shared rules on the Windows realisation, run by rules_probe.exe under Wine:
the same checks the unit tests run on the fakes (tests/rules), here on the real registry."""
import json


def test_the_registry_object_keeps_its_rules_on_windows(wine_prefix, windows_build):
    process = wine_prefix.start(windows_build.exe("rules_probe.exe"), name="rules_probe")
    assert process.wait(60) == 0
    groups = [json.loads(line) for line in process.stdout().splitlines() if line.strip()]
    assert groups == [{"rules": "registry", "failed": []}]
