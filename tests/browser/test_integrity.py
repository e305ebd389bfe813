#!/usr/bin/python3
"""The module is run only when its bytes are the ones the page was built
with: a module with one byte changed, a byte that still leaves it a valid
module, is refused in words with the page's "not run" status and no number;
a module withheld or a connection that fails is said as it always was; the
intact site answers byte for byte, its module fetched once although the page
also preloads it; the page in one file, whose module is inline, fetches
none.

Usage: PISTFIT_SITE=... PISTFIT_CASES=... /usr/bin/python3 tests/browser/test_integrity.py
"""

import base64
import hashlib
import os
import re
import shutil
import struct
import tempfile
import unittest

import support

MODULE_NAME = "pistfit.wasm"
LINK_CASE = "BoreFromPistonAndClearance"
FORM_VALUES = {"piston": ("3", "in"), "clearance": ("0.003", "in")}

# The program's millimetres per inch, and the bit of its fraction the
# damaged copy flips: 25.4 becomes 25.275, which every answer in
# millimetres shows.
MM_PER_INCH = 25.4
FLIPPED_BIT = 1 << 45

# From the page's first moment: each time a module is compiled, by the
# name of the call.
RECORD_COMPILES = """
window.moduleCompiles = [];
for (const name of ['compile', 'compileStreaming', 'instantiate', 'instantiateStreaming']) {
  const original = WebAssembly[name];
  WebAssembly[name] = function (...args) {
    window.moduleCompiles.push(name);
    return original.apply(this, args);
  };
}
WebAssembly.Module = new Proxy(WebAssembly.Module, {
  construct(target, args) {
    window.moduleCompiles.push('Module');
    return new target(...args);
  },
});
"""

MODULE_FETCHES = """
return performance.getEntriesByType('resource').map((e) => e.name)
    .filter((url) => new URL(url).pathname.endsWith('/' + arguments[0]));"""

# What a fetch of the module without the page's check ends with: "valid"
# when its bytes are a module the browser would compile, else the error.
FETCH_UNCHECKED = """
const done = arguments[arguments.length - 1];
fetch(arguments[0], {cache: 'no-store'}).then((r) => r.arrayBuffer())
  .then((bytes) => done(WebAssembly.validate(bytes) ? 'valid' : 'invalid'), (e) => done(e.message));"""


def signed_leb128(value):
    encoded = bytearray()
    while True:
        low, value = value & 0x7f, value >> 7
        if (value == 0 and not low & 0x40) or (value == -1 and low & 0x40):
            return bytes(encoded + bytes([low]))
        encoded.append(low | 0x80)


def held_as(bits):
    """The ways a module holds a double's bits: an f64 constant's bytes, or
    the signed LEB128 of the i64 constant an optimiser stores instead."""
    return [struct.pack("<Q", bits), signed_leb128(struct.unpack("<q", struct.pack("<Q", bits))[0])]


def with_one_byte_flipped(module):
    """The module with FLIPPED_BIT of its millimetres per inch flipped, in
    whichever form it holds the number."""
    bits = struct.unpack("<Q", struct.pack("<d", MM_PER_INCH))[0]
    found = [(held, damaged) for held, damaged in zip(held_as(bits), held_as(bits ^ FLIPPED_BIT))
             if module.count(held) == 1]
    if len(found) != 1:
        raise AssertionError(f"{MODULE_NAME}: {MM_PER_INCH} is not held once in a form the test knows")
    held, damaged = found[0]
    changed = module.replace(held, damaged)
    differing = sum(a != b for a, b in zip(module, changed))
    if len(changed) != len(module) or differing != 1:
        raise AssertionError(f"{MODULE_NAME}: the damage changes {differing} bytes, not one")
    return changed


def damaged_site_copy(scratch):
    """The built site with one byte of its module flipped; nothing else
    changed, so the page and its worker still name the intact module's hash."""
    folder = os.path.join(scratch, "site")
    shutil.copytree(support.site_dir(), folder, ignore=shutil.ignore_patterns(MODULE_NAME + ".gz"))
    path = os.path.join(folder, MODULE_NAME)
    with open(path, "rb") as f:
        module = f.read()
    with open(path, "wb") as f:
        f.write(with_one_byte_flipped(module))
    return folder


def numbers_shown(shown):
    """Every number in what the page shows of a run but its status."""
    texts = [shown[key] or "" for key in ("answer", "why", "others", "fitRange", "verdictText", "drawing")]
    return re.findall(r"[0-9]+", " ".join(texts))


class RecordingPageTest(support.PageTest):
    """A fresh origin for each test, whose pages record every module
    compiled (through `fresh` too, which keeps the browser)."""

    fresh_origin = True

    def setUp(self):
        super().setUp()
        added = self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": RECORD_COMPILES})
        self.addCleanup(self.driver.execute_cdp_cmd, "Page.removeScriptToEvaluateOnNewDocument",
                        {"identifier": added["identifier"]})

    def module_fetches(self):
        return self.driver.execute_script(MODULE_FETCHES, MODULE_NAME)

    def compiles(self):
        return self.driver.execute_script("return window.moduleCompiles")


class PreloadTest(unittest.TestCase):
    def test_the_preload_asks_for_the_module_the_page_checks(self):
        # A browser may use a preloaded response only for a fetch of the
        # same integrity. Chromium ignores the attribute on a preload of
        # this kind and uses the response anyway, so the count of fetches
        # cannot show a preload without it; the page can.
        site = support.site_dir()
        with open(os.path.join(site, "index.html"), encoding="utf-8") as f:
            preloads = re.findall(r'<link rel="preload" href="pistfit\.wasm"[^>]*>', f.read())
        with open(os.path.join(site, MODULE_NAME), "rb") as f:
            digest = base64.b64encode(hashlib.sha256(f.read()).digest()).decode()
        self.assertEqual(len(preloads), 1, f"index.html: the module's preload: {preloads}")
        self.assertIn(f' integrity="sha256-{digest}"', preloads[0], "index.html: the preload's integrity")


class IntactSiteTest(RecordingPageTest):
    def test_a_link_answers_with_the_module_fetched_once(self):
        case = self.cases[LINK_CASE]
        self.open(support.query(case["args"]))
        self.assertRun("the intact site, a link", support.page_result(self.driver), case)
        self.assertRun("the intact site, the form", support.compute_form(self.driver, FORM_VALUES), case)
        fetches = self.module_fetches()
        self.assertEqual(len(fetches), 1, f"the intact site: {MODULE_NAME} fetched once, its preload used: {fetches}")
        self.assertNoScriptFaults("the intact site")


class DamagedSiteTest(RecordingPageTest):
    """The site with one byte of its module flipped, or with its module
    withheld, each case in a fresh origin."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.scratch = tempfile.mkdtemp(prefix="pistfit-damaged-")
        cls.site = damaged_site_copy(cls.scratch)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)
        super().tearDownClass()

    def assertNotRun(self, what, shown):
        self.assertEqual((shown["stdout"], shown["stderr"], shown["status"]), ("", "", "-1"),
                         f"{what}: no report, the page's status for a program not run")
        self.assertEqual(self.compiles(), [], f"{what}: modules compiled")

    def test_a_damaged_module_is_refused_and_never_compiled(self):
        case = self.cases[LINK_CASE]
        self.open(support.query(case["args"]))
        self.assertEqual(self.driver.execute_async_script(FETCH_UNCHECKED, MODULE_NAME), "valid",
                         "the damaged module is one the browser would compile")
        for what, shown in (("a link", support.page_result(self.driver)),
                            ("the form", support.compute_form(self.driver, FORM_VALUES))):
            with self.subTest(what):
                self.assertNotRun(f"a damaged module, {what}", shown)
                self.assertEqual(numbers_shown(shown), [], f"a damaged module, {what}: numbers shown: {shown}")
                answer = shown["answer"].lower()
                for words in ("damaged", "not the one this page was built with", "nothing was computed"):
                    self.assertIn(words, answer, f"a damaged module, {what}: the answer {shown['answer']!r}")
        self.assertNoScriptFaults("a damaged module")

    def test_a_module_that_does_not_come_is_said_as_before(self):
        # (what the server does, what the answer ends with: the page's words
        # for it before the module was checked).
        withheld = [("dropping", lambda: self.driver.execute_async_script(FETCH_UNCHECKED, MODULE_NAME)),
                    ("failing", lambda: f"{MODULE_NAME}: 503 module withheld by the test")]
        for number, (mode, words) in enumerate(withheld):
            with self.subTest(mode):
                if number > 0:
                    self.fresh()
                setattr(self.server, mode, True)
                case = self.cases[LINK_CASE]
                self.open(support.query(case["args"]))
                shown = support.page_result(self.driver)
                self.assertNotRun(f"a server {mode}", shown)
                said = words()
                self.assertTrue(shown["answer"].endswith(": " + said),
                                f"a server {mode}: the answer {shown['answer']!r} ends with {said!r}")
                self.assertNotIn("damaged", shown["answer"], f"a server {mode}: the answer")

    def test_the_page_in_one_file_fetches_no_module(self):
        case = self.cases[LINK_CASE]
        self.open(support.query(case["args"]), page="pistfit.html")
        self.assertRun("pistfit.html beside a damaged module", support.page_result(self.driver), case)
        self.assertEqual(self.module_fetches(), [], "pistfit.html: module fetches")


if __name__ == "__main__":
    support.main()
