"""The ZIP's dates and its faults, with cmake/make_zip.py run as the build
runs it: each time of the sources gives its entries the date and time a
ZIP can hold, and each fault ends the run with one line on standard error,
status 1 and no file left behind, neither the ZIP nor its part.

Usage: make_zip_test.py (from the source tree, or with MAKE_ZIP set)
"""

import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

MAKE_ZIP = os.environ.get("MAKE_ZIP", "cmake/make_zip.py")
RANGE = "its dates run from 1980-01-01 00:00:00 to 2107-12-31 23:59:58"

# The time of the sources and the date and time of every entry: times
# before 1980 are brought up to its first second, an odd second down to
# the even one before it.
DATES = [
    ("0", (1980, 1, 1, 0, 0, 0)),
    ("315532799", (1980, 1, 1, 0, 0, 0)),
    ("315532800", (1980, 1, 1, 0, 0, 0)),
    ("315532803", (1980, 1, 1, 0, 0, 2)),
    ("1797960600", (2026, 12, 22, 17, 30, 0)),
    ("4102444800", (2100, 1, 1, 0, 0, 0)),
    ("4354819199", (2107, 12, 31, 23, 59, 58)),
]

# Times no ZIP can hold, or that are no time, and the line each gives.
BAD_TIMES = [
    ("4354819200", "make_zip.py: the time 4354819200 (2108-01-01 00:00:00 UTC) "
                   f"is after the last a ZIP can hold: {RANGE}\n"),
    ("4354819201", "make_zip.py: the time 4354819201 (2108-01-01 00:00:01 UTC) "
                   f"is after the last a ZIP can hold: {RANGE}\n"),
    ("99999999999999999999", "make_zip.py: the time 99999999999999999999 (past every "
                             f"date this machine can write) is after the last a ZIP can hold: {RANGE}\n"),
    ("-1", "make_zip.py: the time '-1' is not a whole number of seconds since 1970\n"),
    ("", "make_zip.py: the time '' is not a whole number of seconds since 1970\n"),
    ("1e9", "make_zip.py: the time '1e9' is not a whole number of seconds since 1970\n"),
]


class MakeZip(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.folder = scratch.name
        self.zip = os.path.join(self.folder, "out.zip")
        self.program = self.write("pistfit.exe", b"MZ program")
        self.text = self.write("README.md", b"text\r\n")

    def write(self, name, data):
        path = os.path.join(self.folder, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def make_zip(self, epoch, *files):
        return subprocess.run([sys.executable, MAKE_ZIP, self.zip, epoch, *files],
                              capture_output=True, text=True)

    def assert_fails(self, run, stderr, also_there=()):
        self.assertEqual((run.returncode, run.stdout, run.stderr), (1, "", stderr))
        self.assertEqual(sorted(os.listdir(self.folder)),
                         sorted(["README.md", "pistfit.exe", *also_there]), "files left behind")

    def test_each_entry_has_the_time_of_the_sources(self):
        for epoch, date_time in DATES:
            with self.subTest(epoch=epoch):
                run = self.make_zip(epoch, self.program, self.text)
                self.assertEqual((run.returncode, run.stdout, run.stderr), (0, "", ""))
                with zipfile.ZipFile(self.zip) as archive:
                    entries = [(e.filename, e.date_time) for e in archive.infolist()]
                self.assertEqual(entries, [("pistfit.exe", date_time), ("README.md", date_time)])
                self.assertFalse(os.path.exists(self.zip + ".part"))

    def test_a_time_no_zip_can_hold_fails_before_writing(self):
        for epoch, stderr in BAD_TIMES:
            with self.subTest(epoch=epoch):
                self.assert_fails(self.make_zip(epoch, self.program, self.text), stderr)

    def test_a_file_that_cannot_be_packed_leaves_no_part(self):
        # The second file fails once the part holds the first.
        missing = os.path.join(self.folder, "missing.txt")
        not_utf8 = os.path.join(self.folder, os.fsdecode(b"\xff.txt"))
        for file, error, left in [
                (missing, f"[Errno 2] No such file or directory: '{missing}'", []),
                (self.folder, f"[Errno 21] Is a directory: '{self.folder}'", []),
                (not_utf8, "'utf-8' codec can't encode character '\\udcff' in position 0: "
                           "surrogates not allowed", [os.path.basename(not_utf8)])]:
            with self.subTest(file=file):
                if left:
                    self.write(file, b"")
                    self.addCleanup(os.remove, file)
                self.assert_fails(self.make_zip("0", self.program, file),
                                  f"make_zip.py: {self.zip} not made: {error}\n", left)

    def test_an_interrupted_run_leaves_no_part(self):
        # Opening a pipe with no writer waits, with the part open and the
        # first entry in it or on its way.
        pipe = os.path.join(self.folder, "pipe")
        os.mkfifo(pipe)
        run = subprocess.Popen([sys.executable, MAKE_ZIP, self.zip, "0", self.program, pipe],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        while not os.path.exists(self.zip + ".part") and run.poll() is None:
            time.sleep(0.01)
        run.send_signal(signal.SIGINT)
        _, stderr = run.communicate()
        self.assertEqual(run.returncode, -signal.SIGINT, stderr)
        self.assertTrue(stderr.endswith(b"KeyboardInterrupt\n"), stderr)
        self.assertEqual(sorted(os.listdir(self.folder)), ["README.md", "pipe", "pistfit.exe"])

    def test_a_zip_that_cannot_take_the_place_of_its_path_leaves_no_part(self):
        # The part is whole when a folder in the ZIP's place stops it.
        os.mkdir(self.zip)
        self.write(os.path.join(self.zip, "kept"), b"")
        run = self.make_zip("0", self.program)
        self.assertEqual((run.returncode, run.stdout), (1, ""))
        self.assertTrue(run.stderr.startswith(f"make_zip.py: {self.zip} not made: "), run.stderr)
        self.assertEqual(sorted(os.listdir(self.folder)), ["README.md", "out.zip", "pistfit.exe"])
        self.assertEqual(os.listdir(self.zip), ["kept"])

if __name__ == "__main__":
    unittest.main(verbosity=2)
