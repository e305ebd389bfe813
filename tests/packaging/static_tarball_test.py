"""A static program's tarball, as it ships: its members (names, modes,
owner and time), its manual page, README and licence as in the sources, a
program that asks the system for nothing (no loader, no libraries) and is
stripped (no symbol table), and the
end-to-end table run on it under qemu-user without a root for libraries, in
an empty environment, every byte of its output and its status compared.

Usage: static_tarball_test.py TARBALL QEMU CASES_JSON EPOCH SOURCES
"""

import json
import os
import struct
import subprocess
import sys
import tarfile
import tempfile

PT_DYNAMIC = 2
PT_INTERP = 3
SHT_SYMTAB = 2


def fail(message):
    sys.exit("static_tarball_test: " + message)


def expected_members(folder):
    """Each member's name and mode, in the installed tree's layout."""
    directories = ["", "/bin", "/share", "/share/doc", "/share/doc/pistfit", "/share/man",
                   "/share/man/man1"]
    members = {folder + d: 0o755 for d in directories}
    members[folder + "/bin/pistfit"] = 0o755
    for text in ("/share/doc/pistfit/README.md", "/share/doc/pistfit/LICENSE",
                 "/share/man/man1/pistfit.1"):
        members[folder + text] = 0o644
    return members


def check_members(archive, folder, epoch):
    found = {m.name: m for m in archive.getmembers()}
    expected = expected_members(folder)
    if sorted(found) != sorted(expected):
        fail(f"the members are {sorted(found)}, not {sorted(expected)}")
    for name, member in found.items():
        facts = (member.mode, member.uid, member.gid, member.uname, member.gname, member.mtime)
        wanted = (expected[name], 0, 0, "", "", epoch)
        if facts != wanted:
            fail(f"{name} has mode, owner and time {facts}, not {wanted}")


def elf_types(path):
    """The types of the ELF file's program headers and of its sections, in
    either byte order and either class."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"\x7fELF":
        fail(f"{path} is not an ELF file")
    wide = data[4] == 2
    order = "<" if data[5] == 1 else ">"
    if wide:
        phoff, shoff = struct.unpack_from(order + "QQ", data, 0x20)
        phentsize, phnum, shentsize, shnum = struct.unpack_from(order + "HHHH", data, 0x36)
    else:
        phoff, shoff = struct.unpack_from(order + "II", data, 0x1C)
        phentsize, phnum, shentsize, shnum = struct.unpack_from(order + "HHHH", data, 0x2A)
    def types(offset, size, count):
        return [struct.unpack_from(order + "I", data, offset + i * size)[0] for i in range(count)]
    # A section header's type follows its name, a program header's comes first.
    return types(phoff, phentsize, phnum), types(shoff + 4, shentsize, shnum)


def main():
    tarball, qemu, cases_json, epoch, sources = sys.argv[1:]
    folder = os.path.basename(tarball)[:-len(".tar.gz")]
    with tarfile.open(tarball, "r:gz") as archive, tempfile.TemporaryDirectory() as scratch:
        check_members(archive, folder, int(epoch))
        archive.extractall(scratch)
        top = os.path.join(scratch, folder)
        for shipped, source in (("share/doc/pistfit/README.md", "README.md"),
                                ("share/doc/pistfit/LICENSE", "LICENSE"),
                                ("share/man/man1/pistfit.1", "man/pistfit.1")):
            with open(os.path.join(top, shipped), "rb") as a, \
                 open(os.path.join(sources, source), "rb") as b:
                if a.read() != b.read():
                    fail(f"{shipped} is not the sources' {source}")
        program = os.path.join(top, "bin", "pistfit")
        needs = {PT_INTERP: "a loader", PT_DYNAMIC: "shared libraries"}
        segments, sections = elf_types(program)
        for kind in segments:
            if kind in needs:
                fail(f"{program} asks the system for {needs[kind]}")
        # What file(1) calls "not stripped": a symbol table.
        if SHT_SYMTAB in sections:
            fail(f"{program} is not stripped: it has a symbol table")
        with open(cases_json, encoding="utf-8") as f:
            cases = json.load(f)
        if not cases:
            fail(f"{cases_json} has no case")
        failures = 0
        for case in cases:
            done = subprocess.run([qemu, "-0", "pistfit", program, *case["args"]], env={},
                                  capture_output=True)
            got = (done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace"),
                   done.returncode)
            wanted = (case["out"], case["err"], case["status"])
            if got != wanted:
                failures += 1
                print(f"{case['name']} {case['args']}: gave {got!r}, not {wanted!r}")
        if failures:
            fail(f"{failures} of {len(cases)} cases differ")
        print(f"static_tarball_test: {folder}: {len(cases)} cases, each the same bytes and status")


if __name__ == "__main__":
    main()
