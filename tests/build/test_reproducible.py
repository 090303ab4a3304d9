"""The same commit and inputs give the same executables, whatever the build folder and time."""
import pytest

from build_trees import PROGRAMS, REPO_ROOT
from pe_file import PeFile


@pytest.mark.parametrize("name", PROGRAMS)
def test_a_build_in_another_folder_is_byte_identical(reference, unsigned_second_build, name):
    built_here = reference.read(name)
    if PeFile(built_here).certificate_table != (0, 0):
        pytest.skip(f"{reference.path(name)} is signed: this test compares unsigned builds")
    assert unsigned_second_build[name] == built_here


@pytest.mark.parametrize("name", PROGRAMS)
def test_no_folder_of_the_build_is_written_into_the_program(reference, second_tree, unsigned_second_build, name):
    data = unsigned_second_build[name]
    for folder in {REPO_ROOT, reference.folder, second_tree.folder, REPO_ROOT / "build"}:
        for encoding in ("utf-8", "utf-16-le"):
            assert str(folder).encode(encoding) not in data, f"{folder} in {name}"
