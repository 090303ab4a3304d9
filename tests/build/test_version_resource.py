"""The version resource and the manifest of both programs, read back from the files: what Windows
shows as the file's maker, product, description, copyright and version, and the version the
manifest gives the program's assembly."""
import xml.etree.ElementTree as ElementTree

import pytest

from pe_file import PeFile

RT_MANIFEST = 24
DESCRIPTIONS = {"setup.exe": "Morvalen setup", "uninstall.exe": "Morvalen uninstaller"}
ASSEMBLIES = {"setup.exe": "Morvalen.Setup", "uninstall.exe": "Morvalen.Uninstall"}


@pytest.mark.parametrize("name", sorted(DESCRIPTIONS))
def test_version_resource_names_maker_product_and_version(reference, name):
    info = PeFile(reference.read(name)).version_info()
    assert info.file_version == (1500, 0, 0, 0)
    assert info.product_version == (1500, 0, 0, 0)
    assert info.file_type == 1  # an application
    assert info.translations == [(0x0409, 1200)]
    assert info.strings == {"040904B0": {
        "CompanyName": "Morvalen Studio",
        "ProductName": "Morvalen",
        "FileDescription": DESCRIPTIONS[name],
        "FileVersion": "1500.0",
        "ProductVersion": "1500.0",
        "InternalName": name.removesuffix(".exe"),
        "LegalCopyright": "Copyright (C) Morvalen Studio",
        "OriginalFilename": name,
    }}


@pytest.mark.parametrize("name", sorted(ASSEMBLIES))
def test_manifest_gives_the_product_version(reference, arch, name):
    manifest = ElementTree.fromstring(PeFile(reference.read(name)).resource(RT_MANIFEST, 1))
    identity = manifest.find("{urn:schemas-microsoft-com:asm.v1}assemblyIdentity")
    assert identity.attrib == {"type": "win32", "name": ASSEMBLIES[name], "version": "1500.0.0.0",
                               "processorArchitecture": "x86" if arch == "win32" else "amd64"}
