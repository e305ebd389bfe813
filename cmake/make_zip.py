"""Packs files into a ZIP whose bytes depend on nothing but theirs: the
entries in the order given, under their base names, each with the one time
given (seconds since 1970-01-01 00:00:00 UTC, written as the UTC date and
time), fixed permissions (programs 755, texts 644) and the same compression.

A ZIP's dates run from 1980-01-01 00:00:00 to 2107-12-31 23:59:58 in steps
of two seconds: an earlier time (0 among them) is written as the first, an
odd second as the one before, and a time after the last fails, as does any
other fault, with one line and no part of the ZIP left behind.

Usage: make_zip.py ZIP EPOCH FILE...
"""

import calendar
import os
import sys
import time
import zipfile

FIRST_ZIP_YEAR = 1980
LAST_ZIP_YEAR = 2107


def fail(message):
    sys.exit("make_zip.py: " + message)


def zip_date_time(epoch_text):
    """The date and time an entry is given, or the run ends saying why."""
    if not epoch_text.isascii() or not epoch_text.isdigit():
        fail(f"the time '{epoch_text}' is not a whole number of seconds since 1970")
    epoch = int(epoch_text)
    if epoch >= calendar.timegm((LAST_ZIP_YEAR + 1, 1, 1, 0, 0, 0)):
        fail(f"the time {epoch} ({utc_text(epoch)}) is after the last a ZIP can hold: "
             f"its dates run from {FIRST_ZIP_YEAR}-01-01 00:00:00 to "
             f"{LAST_ZIP_YEAR}-12-31 23:59:58")
    return time.gmtime(max(epoch, calendar.timegm((FIRST_ZIP_YEAR, 1, 1, 0, 0, 0))))[:6]


def utc_text(epoch):
    try:
        return time.strftime("%Y-%m-%d %H:%M:%S UTC", time.gmtime(epoch))
    except (OverflowError, OSError, ValueError):
        return "past every date this machine can write"


def write_zip(path, date_time, files):
    with zipfile.ZipFile(path, "w") as archive:
        for file in files:
            entry = zipfile.ZipInfo(os.path.basename(file), date_time)
            entry.create_system = 3  # Unix, so that the permissions are read
            mode = 0o755 if file.endswith(".exe") else 0o644
            entry.external_attr = (0o100000 | mode) << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(file, "rb") as f:
                archive.writestr(entry, f.read(), compresslevel=9)


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    zip_path, epoch_text, *files = sys.argv[1:]
    date_time = zip_date_time(epoch_text)
    partial = zip_path + ".part"
    try:
        write_zip(partial, date_time, files)
        os.replace(partial, zip_path)
    except (OSError, ValueError) as error:
        remove_if_there(partial)
        fail(f"{zip_path} not made: {error}")
    except BaseException:  # an interrupt among them
        remove_if_there(partial)
        raise


def remove_if_there(path):
    try:
        os.remove(path)
    except FileNotFoundError:
        pass


if __name__ == "__main__":
    main()
