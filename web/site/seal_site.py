"""Seals a finished site: writes its service worker, which lists every file
of the site with its SHA-256 and a version made from all of them, and a gzip
copy beside every file, the worker included, for servers that send the
compressed copy of what they serve.

Usage: seal_site.py WORKER_DIR SITE_DIR
(WORKER_DIR holds the worker's source, sw.js; SITE_DIR the site make_site.py
wrote. Every file in SITE_DIR but the worker and the .gz copies is listed.)

Run twice on the same files, it writes the same bytes: the list is sorted
and the gzip copies carry no time and no file name.
"""

import hashlib
import json
import os
import struct
import sys
import zlib

WORKER_NAME = "sw.js"
COMPRESSED_SUFFIX = ".gz"
# The scope's own address; static servers answer it with the index page.
SCOPE_ROOT = "./"
INDEX_NAME = "index.html"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def fail(message):
    sys.exit(f"seal_site: {message}")


def site_files(site_dir):
    """The site's files by name, sorted: all but the worker and the copies."""
    names = sorted(name for name in os.listdir(site_dir)
                   if os.path.isfile(os.path.join(site_dir, name))
                   and name != WORKER_NAME and not name.endswith(COMPRESSED_SUFFIX))
    if INDEX_NAME not in names:
        fail(f"{site_dir} has no {INDEX_NAME}")
    return {name: read(os.path.join(site_dir, name)) for name in names}


def file_hashes(files):
    """Each address the worker keeps, with the SHA-256 of its bytes in hex."""
    hashes = {name: hashlib.sha256(data).hexdigest() for name, data in files.items()}
    hashes[SCOPE_ROOT] = hashes[INDEX_NAME]
    return dict(sorted(hashes.items()))


def site_version(hashes, worker_source):
    """Changes with any byte of any file or of the worker's own source, so
    that a new worker never takes over the cache of the one it replaces."""
    digest = hashlib.sha256()
    for name, file_hash in hashes.items():
        digest.update(name.encode() + b"\0" + bytes.fromhex(file_hash))
    digest.update(b"\0" + hashlib.sha256(worker_source).digest())
    return digest.hexdigest()[:16]


def replace_once(text, old, new):
    if text.count(old) != 1:
        fail(f"expected one {old} in {WORKER_NAME}")
    return text.replace(old, new)


def worker(worker_source, hashes):
    listed = json.dumps(hashes, indent=2)
    text = worker_source.decode()
    text = replace_once(text, "@SITE_VERSION@", site_version(hashes, worker_source))
    text = replace_once(text, "@SITE_FILES@", listed)
    return text.encode()


# The gzip header written out, rather than left to the gzip module, whose
# operating-system byte has changed between Python versions: no flags, so
# no file name, time 0, "maximum compression", operating system unknown.
GZIP_HEADER = bytes([0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 2, 255])


def compressed(data):
    deflate = zlib.compressobj(9, zlib.DEFLATED, -zlib.MAX_WBITS)
    body = deflate.compress(data) + deflate.flush()
    trailer = struct.pack("<II", zlib.crc32(data), len(data) & 0xffffffff)
    return GZIP_HEADER + body + trailer


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    worker_dir, site_dir = sys.argv[1:]
    files = site_files(site_dir)
    files[WORKER_NAME] = worker(read(os.path.join(worker_dir, WORKER_NAME)), file_hashes(files))
    write(os.path.join(site_dir, WORKER_NAME), files[WORKER_NAME])
    for name, data in files.items():
        write(os.path.join(site_dir, name + COMPRESSED_SUFFIX), compressed(data))


if __name__ == "__main__":
    main()
