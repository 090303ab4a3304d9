"""Fixtures of the build tests: the usual build of the runnable architecture, one extra tree
in another folder, and a tree signed with a throwaway certificate authority. The extra trees
live in build/tests/ and are reused between runs, so a run rebuilds only what changed."""
import shutil

import pytest

from build_trees import PROGRAMS, TREES, BuildTree, cached_inputs, reference_build, runnable_arch, signed_build


@pytest.fixture(scope="session")
def arch():
    return runnable_arch()


@pytest.fixture(scope="session")
def reference(arch):
    if not shutil.which("osslsigncode") or not shutil.which("openssl"):
        pytest.fail("osslsigncode and openssl are needed (tools/install-deps.sh)")
    return reference_build(arch)


@pytest.fixture(scope="session")
def inputs(reference):
    """The product image and rich-edit library of build/<arch>, given to every extra tree."""
    return cached_inputs(reference.folder)


# The second build differs from the usual one in everything but the source and its inputs:
# generator, folder, umask, locale, time zone and SOURCE_DATE_EPOCH.
OTHER_BUILD_ENV = {"LC_ALL": "ru_RU.UTF-8", "LANG": "ru_RU.UTF-8", "TZ": "Asia/Vladivostok",
                   "SOURCE_DATE_EPOCH": "1234567890"}
OTHER_UMASK = 0o077


@pytest.fixture(scope="session")
def second_tree(arch):
    """build/tests/second-build-ninja-<arch>, made with Ninja where build/<arch> is made with
    Makefiles: the tests configure it as they need; each configure states every input and signing
    option."""
    return BuildTree(TREES / f"second-build-ninja-{arch}", arch, generator="Ninja")


@pytest.fixture(scope="session")
def unsigned_second_build(second_tree, inputs):
    """The second tree built unsigned: its programs' bytes, taken before later tests reconfigure it."""
    second_tree.make(env=OTHER_BUILD_ENV, umask=OTHER_UMASK, **inputs)
    return {name: second_tree.read(name) for name in PROGRAMS}


@pytest.fixture(scope="session")
def signed(arch):
    return signed_build(arch)
