"""A small reader of PE files: the resources an executable carries, its version resource,
and where its Authenticode signature (the certificate table) lies."""
import struct
from dataclasses import dataclass

RT_VERSION = 16
SECURITY_DIRECTORY = 4
RESOURCE_DIRECTORY = 2


@dataclass
class Section:
    address: int
    virtual_size: int
    raw_offset: int
    raw_size: int


class PeFile:
    def __init__(self, data: bytes):
        self.data = data
        assert data[:2] == b"MZ", "no MZ header"
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        assert data[pe:pe + 4] == b"PE\0\0", "no PE signature"
        self.machine, sections, _, _, _, optional_size, self.characteristics = \
            struct.unpack_from("<HHIIIHH", data, pe + 4)
        optional = pe + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        directories = optional + (96 if magic == 0x10B else 112)
        count = struct.unpack_from("<I", data, directories - 4)[0]
        self.directories = [struct.unpack_from("<II", data, directories + 8 * i) for i in range(count)]
        self.checksum_offset = optional + 64
        table = optional + optional_size
        self.sections = []
        for i in range(sections):
            virtual_size, address, raw_size, raw_offset = struct.unpack_from("<IIII", data, table + 40 * i + 8)
            self.sections.append(Section(address, virtual_size, raw_offset, raw_size))

    def offset(self, rva: int) -> int:
        for s in self.sections:
            if s.address <= rva < s.address + max(s.virtual_size, s.raw_size):
                return rva - s.address + s.raw_offset
        raise ValueError(f"RVA {rva:#x} lies in no section")

    @property
    def certificate_table(self) -> tuple:
        """(file offset, size) of the signature; (0, 0) when unsigned. Its address is a file offset."""
        return self.directories[SECURITY_DIRECTORY]

    # -- resources ---------------------------------------------------------------------------
    def _entries(self, root: int, table: int):
        named, numbered = struct.unpack_from("<HH", self.data, table + 12)
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", self.data, table + 16 + 8 * i)
            if name & 0x80000000:
                at = root + (name & 0x7FFFFFFF)
                length = struct.unpack_from("<H", self.data, at)[0]
                name = self.data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
            yield name, target

    def resource(self, type_, name) -> bytes:
        """The bytes of resource <type_>/<name> (text or number), first language."""
        rva, _ = self.directories[RESOURCE_DIRECTORY]
        root = self.offset(rva)
        level = root
        for key in (type_, name):
            found = dict(self._entries(root, level)).get(key)
            if found is None:
                raise KeyError(f"no resource {type_}/{name}")
            assert found & 0x80000000, "a subdirectory was expected"
            level = root + (found & 0x7FFFFFFF)
        _, target = next(self._entries(root, level))
        data_rva, size = struct.unpack_from("<II", self.data, root + target)
        start = self.offset(data_rva)
        return self.data[start:start + size]

    def version_info(self) -> "VersionInfo":
        return VersionInfo.parse(self.resource(RT_VERSION, 1))


@dataclass
class VersionInfo:
    file_version: tuple
    product_version: tuple
    file_type: int
    strings: dict  # block ("040904B0") -> {key: value}
    translations: list

    @staticmethod
    def parse(data: bytes) -> "VersionInfo":
        key, value, children = _block(data, 0)[:3]
        assert key == "VS_VERSION_INFO", key
        signature, _, fv_ms, fv_ls, pv_ms, pv_ls, _, _, _, file_type = struct.unpack_from("<10I", value)
        assert signature == 0xFEEF04BD, hex(signature)
        split = lambda ms, ls: (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)  # noqa: E731
        strings, translations = {}, []
        for child_key, _, grandchildren, _ in children:
            if child_key == "StringFileInfo":
                for table, _, entries, _ in grandchildren:
                    strings[table] = {k: v.decode("utf-16-le").rstrip("\0") for k, v, _, _ in entries}
            elif child_key == "VarFileInfo":
                for _, raw, _, _ in grandchildren:
                    translations += [struct.unpack_from("<HH", raw, i) for i in range(0, len(raw), 4)]
        return VersionInfo(split(fv_ms, fv_ls), split(pv_ms, pv_ls), file_type, strings, translations)


def _align(offset: int) -> int:
    return (offset + 3) & ~3


def _block(data: bytes, start: int) -> tuple:
    """One node of a version resource: (key, value bytes, children, end offset)."""
    length, value_length, text = struct.unpack_from("<HHH", data, start)
    end = start + length
    at = start + 6
    key_end = at
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[at:key_end].decode("utf-16-le")
    at = _align(key_end + 2)
    value_bytes = value_length * 2 if text else value_length
    value = data[at:at + value_bytes]
    at = _align(at + value_bytes)
    children = []
    while at < end:
        child = _block(data, at)
        children.append(child)
        at = _align(child[3])
    return key, value, children, end
