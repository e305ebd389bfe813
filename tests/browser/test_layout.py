#!/usr/bin/python3
"""The page on a 360 x 640 phone and a 1280 x 800 desktop, light and dark,
with a band and a sheet of eight: nothing clipped or wider than its place,
axe-core's WCAG 2.1 A and AA rules, the served page's policy, no request to
another host, and a screenshot of each size for a person to look at."""

import base64
import hashlib
import html.parser
import os
import re

import support
from support import query

LAYOUTS = {"phone-360x640": support.SMALL_PHONE, "desktop-1280x800": support.DESKTOP}

# Elements of the sheet's section that reach past it, and any text cut off
# inside its box.
OVERFLOW = """
    const section = document.getElementById('sheet-section').getBoundingClientRect();
    const wider = [], cut = [];
    for (const e of document.querySelectorAll('#sheet-section *')) {
        const box = e.getBoundingClientRect();
        // A 1 px box is text kept for screen readers alone, clipped on purpose.
        if (box.width <= 1 || box.height <= 1) continue;
        const name = e.tagName.toLowerCase() + (e.id ? '#' + e.id : '') +
            (e.className && typeof e.className === 'string' ? '.' + e.className.split(' ').join('.') : '');
        if (box.left < section.left - 0.5 || box.right > section.right + 0.5)
            wider.push(name + ' ' + Math.round(box.left) + '..' + Math.round(box.right));
        const style = getComputedStyle(e);
        if (style.overflowX !== 'visible' && e.scrollWidth > e.clientWidth + 1)
            cut.push(name + ' ' + e.scrollWidth + '>' + e.clientWidth);
    }
    return {wider, cut, page: document.documentElement.scrollWidth - document.documentElement.clientWidth,
            section: [Math.round(section.left), Math.round(section.right)]};"""


class Layout(support.PageTest):
    def setUp(self):
        super().setUp()
        self.rows = None

    def sheet_of_eight(self, size, scheme):
        support.resize(self.driver, size)
        support.color_scheme(self.driver, scheme)
        return support.open_sheet_of_eight(self)

    def test_nothing_clipped(self):
        for name, size in LAYOUTS.items():
            with self.subTest(size=name):
                self.sheet_of_eight(size, "light")
                found = self.driver.execute_script(OVERFLOW)
                self.assertEqual(found["page"], 0, f"{name}, sheet of eight: the page scrolls sideways by")
                self.assertEqual(found["wider"], [], f"{name}, sheet of eight: wider than the sheet {found['section']}")
                self.assertEqual(found["cut"], [], f"{name}, sheet of eight: cut off")

    def test_axe_light_and_dark(self):
        for name, size in LAYOUTS.items():
            for scheme in ("light", "dark"):
                with self.subTest(size=name, scheme=scheme):
                    self.sheet_of_eight(size, scheme)
                    support.compute_form(self.driver, {"piston": ("3", "in"), "clearance": ("0.003", "in")},
                                         band=("2", "4", "thou"))
                    self.assertEqual(support.run_axe(self.driver), [], f"axe, {name}, {scheme}, band and sheet of eight")

    def test_every_target_a_gloved_finger_can_hit(self):
        # At least 24 by 24 px, every details open; a link within a sentence
        # is the one exception the rule makes.
        for name, size in LAYOUTS.items():
            with self.subTest(size=name):
                self.sheet_of_eight(size, "light")
                small = self.driver.execute_script("""
                    document.querySelectorAll('details').forEach((d) => { d.open = true; });
                    return [...document.querySelectorAll('button, summary, input, select, textarea, a[href]')]
                      .filter((e) => e.getClientRects().length > 0 && e.type !== 'hidden')
                      .filter((e) => !(e.tagName === 'A' && e.parentElement.textContent.trim() !== e.textContent.trim()))
                      .map((e) => { const r = e.getBoundingClientRect();
                                    return [e.id || e.className || e.tagName, Math.round(r.width), Math.round(r.height)]; })
                      .filter(([, w, h]) => w < 24 || h < 24);""")
                self.assertEqual(small, [], f"{name}: targets under 24 px")

    def test_screenshots(self):
        for name, size in LAYOUTS.items():
            self.sheet_of_eight(size, "light")
            # The sheet's band at the top, its rows below it.
            self.driver.execute_script("document.getElementById('sheet-band-min').closest('fieldset').scrollIntoView()")
            path = os.path.join(support.out_dir(), f"sheet-of-eight-{name}.png")
            self.assertTrue(self.driver.save_screenshot(path), path)
            print(f"\nscreenshot: {path}")


class InlineFinder(html.parser.HTMLParser):
    """Anything inline that the served page's policy would have to allow:
    each inline script's text, and every other kind by name."""

    def __init__(self):
        super().__init__()
        self.found = []
        self.scripts = []
        self.in_script = False

    def handle_starttag(self, tag, attrs):
        names = dict(attrs)
        if tag == "style":
            self.found.append("a style element")
        if tag == "script" and "src" not in names:
            self.in_script = True
            self.scripts.append("")
        for name in names:
            if name == "style" or name.startswith("on"):
                self.found.append(f"a {name} attribute on {tag}")

    def handle_endtag(self, tag):
        if tag == "script":
            self.in_script = False

    def handle_data(self, data):
        if self.in_script:
            self.scripts[-1] += data


def source_hash(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


class Policy(support.PageTest):
    def test_served_page_allows_its_one_script_by_hash_and_nothing_else_inline(self):
        with open(os.path.join(self.site, "index.html"), encoding="utf-8") as f:
            page = f.read()
        finder = InlineFinder()
        finder.feed(page)
        self.assertEqual(finder.found, [], "index.html: inline style or handlers")
        self.assertEqual(len(finder.scripts), 1, "index.html: its one inline script")
        policy = re.search(r'http-equiv="Content-Security-Policy" content="([^"]*)"', page)
        self.assertIsNotNone(policy, "index.html has a policy")
        directives = dict((d.split()[0], d.split()[1:]) for d in policy.group(1).split(";") if d.strip())
        self.assertEqual(directives.get("default-src"), ["'self'"], "policy default-src")
        self.assertEqual(directives.get("script-src"), ["'self'", source_hash(finder.scripts[0]), "'wasm-unsafe-eval'"],
                         "policy script-src: the site's own files, the inline script's hash, and the module")
        # What the inline script imports before the first answer comes
        # with the hash it was built with.
        preloads = re.findall(r'<link rel="modulepreload" href="([^"]+)" integrity="([^"]+)">', page)
        self.assertNotEqual(preloads, [], "index.html preloads what its script imports")
        for name, hash_given in preloads:
            with open(os.path.join(self.site, name), "rb") as f:
                self.assertEqual(source_hash(f.read().decode())[1:-1], hash_given, f"the hash of {name}")
        self.assertEqual(directives.get("style-src"), ["'self'"], "policy style-src")
        self.assertEqual(directives.get("worker-src"), ["'self'"], "policy worker-src")

    def test_no_violation_and_no_other_host(self):
        self.open(query(["-m", "-b", "76.2", "-c", "0.05"]) + "&" + support.sheet_address(support.SHEET_OF_EIGHT))
        support.page_result(self.driver)
        support.compute_sheet(self.driver)
        self.assertNoScriptFaults("a link and a sheet of eight")
        elsewhere = self.driver.execute_script(
            "return performance.getEntriesByType('resource').map((e) => e.name)"
            ".filter((url) => !url.startsWith(arguments[0]))", self.origin)
        self.assertEqual(elsewhere, [], "requests to other hosts")


if __name__ == "__main__":
    support.main()
