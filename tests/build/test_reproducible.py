"""The same commit and inputs give the same executables, whatever the generator, the build folder,
the umask, the locale and the time."""
import json
import re
import subprocess

import pytest

from build_trees import PROGRAMS, REPO_ROOT
from pe_file import PeFile

SIGNATURES_TOOL = REPO_ROOT / "tools" / "signatures.sh"


def is_signed(data: bytes) -> bool:
    return PeFile(data).certificate_table != (0, 0)


def test_the_other_generator_folder_umask_locale_and_date_give_the_same_programs(
        reference, second_tree, unsigned_second_build, inputs, tmp_path):
    # The uninstaller as linked is the same whatever the signing.
    assert second_tree.unsigned("uninstall.exe") == reference.unsigned("uninstall.exe")
    if not is_signed(reference.read("uninstall.exe")):
        for name in PROGRAMS:
            assert unsigned_second_build[name] == reference.read(name), name
        return
    # A signed tree's setup carries its signed uninstaller: its signatures, attached here, must
    # give its released files byte for byte.
    published = tmp_path / "published"
    done = subprocess.run(["bash", str(SIGNATURES_TOOL), "extract", str(reference.folder), str(published)],
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    cache = (reference.folder / "CMakeCache.txt").read_text()
    ca_file = re.search(r"^MORVALEN_SIGN_CA_FILE:FILEPATH=(.*)$", cache, re.M)
    second_tree.make(**inputs, MORVALEN_SIGNATURE_DIR=published, MORVALEN_SIGN_CA_FILE=ca_file.group(1) if ca_file else "")
    for name in PROGRAMS:
        assert second_tree.read(name) == reference.read(name), name


def _folders(reference, second_tree):
    return {REPO_ROOT, reference.folder, second_tree.folder, REPO_ROOT / "build"}


def test_no_folder_of_the_build_is_written_into_programs_or_objects(reference, second_tree, unsigned_second_build):
    built = [second_tree.path(name) for name in PROGRAMS]
    built += [p for pattern in ("*.obj", "*.a", "*.res", "*.dll") for p in second_tree.folder.rglob(pattern)]
    assert len(built) > 20
    for path in built:
        data = path.read_bytes()
        for folder in _folders(reference, second_tree):
            for encoding in ("utf-8", "utf-16-le"):
                assert str(folder).encode(encoding) not in data, f"{folder} in {path}"


def test_the_build_flags_keep_folders_out_where_paths_land(reference, second_tree, unsigned_second_build, tmp_path):
    """The programs are built without debug information or assertions, where source and build
    paths would land: the setup's main source, compiled exactly as the build compiles it plus
    debug information, names neither folder."""
    commands = json.loads((second_tree.folder / "compile_commands.json").read_text())
    entry = next(c for c in commands if c["file"].endswith("setup/main.cpp"))
    command = re.sub(r"(^|\s)-o\s+\S+", f" -g -o {tmp_path / 'probe.obj'}", entry["command"])
    done = subprocess.run(command, shell=True, cwd=entry["directory"], capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    data = (tmp_path / "probe.obj").read_bytes()
    assert b".debug_info" in data
    for folder in _folders(reference, second_tree):
        assert str(folder).encode() not in data, f"{folder} in the object's debug information"
