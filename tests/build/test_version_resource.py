"""The version resource of both programs, read back from the files: what Windows shows as
the file's maker, product, description and version."""
import pytest

from pe_file import PeFile

DESCRIPTIONS = {"setup.exe": "Morvalen setup", "uninstall.exe": "Morvalen uninstaller"}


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
        "OriginalFilename": name,
    }}

