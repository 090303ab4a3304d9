"""Every Python script of tools/ and bench/ at least imports, as its command would run it: a name
moved out of a module they share fails here, not in the hands of the first user of the script."""
import subprocess
import sys

import pytest

from build_trees import REPO_ROOT

SCRIPTS = sorted((REPO_ROOT / "tools").glob("*.py")) + sorted((REPO_ROOT / "bench").glob("*.py"))
# Loads the file as a module of its own: its imports run, its main does not.
IMPORT = ("import importlib.util, sys; spec = importlib.util.spec_from_file_location('script', sys.argv[1]); "
          "spec.loader.exec_module(importlib.util.module_from_spec(spec))")


@pytest.mark.parametrize("script", SCRIPTS, ids=lambda path: f"{path.parent.name}/{path.name}")
def test_script_imports(script):
    done = subprocess.run([sys.executable, "-c", IMPORT, str(script)], capture_output=True, text=True,
                          cwd=REPO_ROOT, timeout=60)
    assert done.returncode == 0, done.stderr
