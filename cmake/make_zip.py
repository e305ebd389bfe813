"""Packs files into a ZIP whose bytes depend on nothing but theirs: the
entries in the order given, under their base names, each with the one time
given (seconds since 1970, written as the UTC date and time), fixed
permissions (programs 755, texts 644) and the same compression.

Usage: make_zip.py ZIP EPOCH FILE...
"""

import os
import sys
import time
import zipfile


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    zip_path, epoch, *files = sys.argv[1:]
    # A ZIP's dates begin in 1980.
    date_time = time.gmtime(max(int(epoch), 315532800))[:6]
    partial = zip_path + ".part"
    with zipfile.ZipFile(partial, "w") as archive:
        for path in files:
            entry = zipfile.ZipInfo(os.path.basename(path), date_time)
            entry.create_system = 3  # Unix, so that the permissions are read
            mode = 0o755 if path.endswith(".exe") else 0o644
            entry.external_attr = (0o100000 | mode) << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as f:
                archive.writestr(entry, f.read(), compresslevel=9)
    os.replace(partial, zip_path)


if __name__ == "__main__":
    main()
