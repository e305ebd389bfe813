#!/usr/bin/python3
"""The page offline: after one visit every file of the site is in the
worker's cache with the bytes the build wrote, the page is installable, and
a link and the form compute with the server gone; a module that failed to
load is not kept. The sealing step: the worker's list of files and hashes,
a cache name that follows the content, and gzip copies that are the files'
own bytes, the same from any folder.

Usage: PISTFIT_SITE=... PISTFIT_CASES=... /usr/bin/python3 tests/browser/test_offline.py
"""

import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import support

WEB_DIR = os.path.join(support.ROOT, "web", "site")
sys.path.insert(0, WEB_DIR)
import seal_site  # noqa: E402 (found in web/site/)

SEAL_SITE = seal_site.__file__
WORKER = seal_site.WORKER_NAME

LINK_CASE = "BoreFromPistonAndClearance"
FORM_VALUES = {"piston": ("3", "in"), "clearance": ("0.003", "in")}


def read(path):
    with open(path, "rb") as f:
        return f.read()


def served_names(folder):
    """The site's files as the sealing step lists them."""
    return list(seal_site.site_files(folder))


def worker_facts(folder):
    """The version and the list of files and hashes in a sealed worker."""
    text = read(os.path.join(folder, WORKER)).decode()
    version = re.search(r'const VERSION = "([0-9a-f]+)";', text)
    files = re.search(r"const FILES = (\{.*?\});", text, re.S)
    if not version or not files:
        raise AssertionError(f"{folder}/{WORKER} holds no version or no list of files")
    return version.group(1), json.loads(files.group(1))


def seal(web_dir, folder):
    subprocess.run([sys.executable, SEAL_SITE, web_dir, folder], check=True)


class OfflineTest(support.PageTest):
    fresh_origin = True

    def test_one_visit_keeps_the_site_and_it_computes_offline(self):
        origin = self.origin
        self.open()
        self.assertEqual(self.controlled(), True, "the worker controls the page after one visit")

        version, _ = worker_facts(self.site)
        want = {"/" + name: hashlib.sha256(read(os.path.join(self.site, name))).hexdigest()
                for name in served_names(self.site)}
        want["/"] = want["/index.html"]
        self.assertEqual(self.driver.execute_async_script(support.CACHED), {f"pistfit {origin}/ {version}": want},
                         "the caches after one visit: the site's files with their bytes")

        manifest = self.driver.execute_cdp_cmd("Page.getAppManifest", {})
        self.assertEqual(manifest.get("errors"), [], "the manifest's errors")
        installability = self.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})
        self.assertEqual(installability.get("installabilityErrors"), [], "installability errors")

        self.server.stop()
        case = self.cases[LINK_CASE]
        self.open(support.query(case["args"]))
        self.assertRun("offline, a link", support.page_result(self.driver), case)
        self.open(page="")
        self.assertRun("offline, the form at /", support.compute_form(self.driver, FORM_VALUES), case)


class FailedLoadTest(support.PageTest):
    fresh_origin = True

    def test_failed_module_load_is_not_kept(self):
        case = self.cases[LINK_CASE]
        self.server.failing = True
        self.open()
        shown = support.compute_form(self.driver, FORM_VALUES)
        self.assertEqual(shown["status"], "-1", "module withheld: the status shown")
        self.assertEqual(self.driver.execute_async_script(support.CACHED), {},
                         "module withheld: caches (no build may be kept without its module)")

        self.server.failing = False
        self.assertRun("module back, the same page", support.compute_form(self.driver, FORM_VALUES), case)
        self.open()
        self.assertEqual(self.controlled(), True, "module back: the worker installs on the next visit")
        self.assertEqual(len(self.driver.execute_async_script(support.CACHED)), 1, "module back: one cache")


class SealTest(unittest.TestCase):
    """seal_site.py on copies of the built site, without a browser."""

    maxDiff = None

    def setUp(self):
        self.site = support.site_dir()
        self.scratch = tempfile.mkdtemp(prefix="pistfit-seal-")

    def tearDown(self):
        shutil.rmtree(self.scratch, ignore_errors=True)

    def copy(self, name, web_dir=WEB_DIR, change=None):
        """The built site sealed again in another folder, after `change`
        (a file's name and bytes to append to it)."""
        folder = os.path.join(self.scratch, name)
        shutil.copytree(self.site, folder, ignore=shutil.ignore_patterns("*" + seal_site.COMPRESSED_SUFFIX, WORKER))
        if change:
            with open(os.path.join(folder, change[0]), "ab") as f:
                f.write(change[1])
        seal(web_dir, folder)
        return folder

    def test_worker_lists_every_file_with_its_hash(self):
        _, files = worker_facts(self.site)
        want = {name: hashlib.sha256(read(os.path.join(self.site, name))).hexdigest()
                for name in served_names(self.site)}
        want[seal_site.SCOPE_ROOT] = want[seal_site.INDEX_NAME]
        self.assertEqual(files, want, f"{self.site}/{WORKER}: its files and hashes")

    def test_gzip_copies_are_the_files_and_carry_no_time_or_name(self):
        for name in served_names(self.site) + [WORKER]:
            with self.subTest(name):
                packed = read(os.path.join(self.site, name + seal_site.COMPRESSED_SUFFIX))
                self.assertEqual(gzip.decompress(packed), read(os.path.join(self.site, name)),
                                 f"{name}.gz unpacked")
                self.assertEqual((packed[3], packed[4:8]), (0, bytes(4)),
                                 f"{name}.gz: header flags (no name) and time")

    def test_same_content_seals_to_the_same_bytes_anywhere(self):
        again = self.copy("elsewhere")
        for name in [WORKER] + [n + seal_site.COMPRESSED_SUFFIX for n in served_names(self.site) + [WORKER]]:
            with self.subTest(name):
                self.assertEqual(read(os.path.join(again, name)), read(os.path.join(self.site, name)),
                                 f"{name} sealed in another folder")

    def test_cache_name_follows_the_content(self):
        version, files = worker_facts(self.site)
        changes = [("style.css", b"/* one more */\n"), ("pistfit.wasm", b"\0"),
                   ("index.html", b"\n")]
        for name, extra in changes:
            with self.subTest(name):
                changed_version, changed_files = worker_facts(self.copy("changed-" + name, change=(name, extra)))
                self.assertNotEqual(changed_version, version, f"the version after {name} changed")
                differing = sorted(n for n in files if files[n] != changed_files.get(n))
                want = ["./", name] if name == "index.html" else [name]
                self.assertEqual(differing, want, f"the hashes that changed with {name}")
        # A new worker with the same site must not take over the cache of
        # the worker it replaces.
        web = os.path.join(self.scratch, "web")
        os.makedirs(web)
        with open(os.path.join(web, WORKER), "wb") as f:
            f.write(read(os.path.join(WEB_DIR, WORKER)) + b"// changed\n")
        changed_version, _ = worker_facts(self.copy("changed-worker", web_dir=web))
        self.assertNotEqual(changed_version, version, "the version after the worker's source changed")


if __name__ == "__main__":
    support.main()
