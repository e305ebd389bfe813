"""Writes the site into an emptied OUT_DIR: the page, its scripts joined in
the page's order into one minified file, its minified style, the other
files as they stand, the module, and pistfit.html, the whole page in one
file that works opened from disk. (The service worker and the compressed
copies are written after this, by seal_site.py, from the finished files.)

Usage: make_site.py ESBUILD WEB_DIR MODULE OUT_DIR FILE...
(ESBUILD: the esbuild program, which minifies. FILE: the page's files in
WEB_DIR that the site serves, index.html and style.css among them; the
scripts are the ones index.html lists.)
"""

import base64
import hashlib
import html
import json
import os
import re
import subprocess
import sys

MODULE_NAME = "pistfit.wasm"
BUNDLE_NAME = "pistfit.html"
SCRIPT_NAME = "pistfit.js"
STYLE_NAME = "style.css"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def replace_once(text, old, new):
    if text.count(old) != 1:
        sys.exit(f"make_site: expected one {old!r} in the page")
    return text.replace(old, new)


def script_hash(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


SCRIPT_TAG = re.compile(r'<script defer src="([^"]+)"></script>\n')
PRELOAD_TAG = '<link rel="preload" href="pistfit.wasm" as="fetch" type="application/wasm" crossorigin>\n'


def minified(esbuild, loader, text, flags=()):
    """The text with its whitespace and comments dropped and its syntax
    shortened, names kept: the page's scripts share their globals."""
    try:
        done = subprocess.run([esbuild, f"--loader={loader}", "--minify-whitespace", "--minify-syntax",
                               "--charset=utf8", "--log-level=warning", *flags],
                              input=text.encode(), stdout=subprocess.PIPE)
    except OSError as error:
        sys.exit(f"make_site: the site is minified by esbuild, which cannot be run ({error}); "
                 "install it (Debian: apt-get install esbuild)")
    if done.returncode != 0:
        sys.exit(f"make_site: esbuild failed on the {loader} (exit status {done.returncode})")
    return done.stdout.decode()


def script_names(page):
    names = SCRIPT_TAG.findall(page)
    if not names:
        sys.exit("make_site: no scripts in the page")
    return names


def joined_script(page, web_dir, esbuild):
    """The page's scripts in the page's order, as one minified script.
    Classic scripts share one global scope and each is strict, so joined
    they run as they did one file each."""
    text = "".join(read(os.path.join(web_dir, name)).decode() + "\n" for name in script_names(page))
    # The language level the scripts are written in, so that shortening
    # brings in no newer syntax than they already use.
    return minified(esbuild, "js", text, ["--target=es2022"])


def one_script_tag(page):
    """The page loading the joined script where it loaded the first of its
    scripts."""
    tags = SCRIPT_TAG.findall(page)
    first = page.index(f'<script defer src="{tags[0]}"></script>\n')
    return page[:first] + f'<script defer src="{SCRIPT_NAME}"></script>\n' + SCRIPT_TAG.sub("", page[first:])


def bundle(page, style, script, files, module):
    """The page with its style, script, icon and module inline, and a
    policy that allows exactly those."""
    # Inline, either would end its element early.
    if "</script" in script.lower() or "<!--" in script or "</style" in style.lower():
        sys.exit("make_site: the script or the style holds a tag's end; it cannot go inline")
    icon = "data:image/svg+xml;base64," + base64.b64encode(files["icon.svg"]).decode()
    page = replace_once(page, '<link rel="stylesheet" href="style.css">', "<style>" + style + "</style>")
    page = replace_once(page, '<link rel="icon" href="icon.svg" type="image/svg+xml">',
                        f'<link rel="icon" href="{icon}" type="image/svg+xml">')
    page = replace_once(page, '<link rel="manifest" href="manifest.webmanifest">\n', "")
    page = replace_once(page, PRELOAD_TAG, "")
    # Inline scripts run as they are parsed, so they go where the deferred
    # ones would have run: at the end of the body, in the same order.
    page = replace_once(page, f'<script defer src="{SCRIPT_NAME}"></script>\n', "")
    inline = '<script type="application/octet-stream" id="pistfit-module">' + \
        base64.b64encode(module).decode() + "</script>\n"
    inline += "<script>" + script + "</script>\n"
    page = replace_once(page, "</body>", inline + "</body>")
    policy = ("default-src 'none'; script-src " + script_hash(script) +
              " 'wasm-unsafe-eval'; style-src " + script_hash(style) +
              "; img-src data:; object-src 'none'; base-uri 'none'; form-action 'none'")
    start = page.index('<meta http-equiv="Content-Security-Policy" content="') + \
        len('<meta http-equiv="Content-Security-Policy" content="')
    end = page.index('">', start)
    return page[:start] + policy + page[end:]


def table(facts, name):
    """A table of facts.js, which writes its tables as JSON."""
    found = re.search(r"^const " + name + r" = (.*?);$", facts, re.M | re.S)
    if found is None:
        sys.exit(f"make_site: no table {name} in facts.js")
    return json.loads(found.group(1))


def unit_options(units):
    return "".join(f'<option value="{html.escape(value)}">{html.escape(unit["label"])}</option>'
                   for value, unit in units.items())


def dimension_fields(dimensions, options):
    """The form's three rows: each value, its unit and the note on how the
    program reads it."""
    rows = []
    for d in dimensions:
        name, title = d["name"], html.escape(d["title"])
        described = f"{name}-hint {name}-note" if "hint" in d else f"{name}-note"
        row = (f'    <div class="row">\n'
               f'      <label for="{name}">{title}</label>\n'
               f'      <input id="{name}" name="{name}" inputmode="decimal" spellcheck="false" '
               f'aria-describedby="{described}">\n'
               f'      <select id="{name}-unit" name="{name}-unit" class="unit" '
               f'aria-label="Unit of the {name}">{options}</select>\n'
               f'      <p id="{name}-note" class="note" aria-live="polite"></p>\n')
        if "hint" in d:
            row += f'      <p id="{name}-hint" class="hint">{html.escape(d["hint"])}</p>\n'
        rows.append(row + "    </div>\n")
    return "".join(rows)


def sheet_columns(dimensions, options):
    return "".join(f'          <th scope="col" class="dimension"><label for="sheet-{d["name"]}-unit">'
                   f'{html.escape(d["title"])}</label>\n'
                   f'            <select id="sheet-{d["name"]}-unit" class="unit">{options}</select></th>\n'
                   for d in dimensions)


def sheet_cells(dimensions):
    return "".join(f'    <td class="dimension" data-dimension="{d["name"]}">'
                   f'<input name="{d["name"]}" inputmode="decimal" spellcheck="false">'
                   f'<span class="computed-value"></span><span class="value-note"></span></td>\n'
                   for d in dimensions)


def header_fields(fields):
    return "".join(f'      <div class="header-field"><label for="{f["id"]}">{html.escape(f["title"])}</label>'
                   f'<input id="{f["id"]}" name="{f["key"]}" spellcheck="false"></div>\n'
                   for f in fields)


def band_rows(page, options):
    """Each clearance band's bounds and unit: <!--band-row "PREFIX" "UNIT
    LABEL"--> stands for the fields PREFIXband-min, -max and -unit and the
    note on the band, PREFIXband-problem."""
    def row(found):
        prefix, unit_label = found.group(1), html.escape(found.group(2), quote=False)
        fields = "".join(
            f'      <label for="{prefix}band-{bound}">{title}</label>\n'
            f'      <input id="{prefix}band-{bound}" name="{prefix}band-{bound}" inputmode="decimal" '
            f'spellcheck="false" aria-describedby="{prefix}band-problem">\n'
            for bound, title in (("min", "Min"), ("max", "Max")))
        return (f'    <div class="band-row">\n{fields}'
                f'      <select id="{prefix}band-unit" name="{prefix}band-unit" class="unit" '
                f'aria-label="{unit_label}">{options}</select>\n'
                f'    </div>\n'
                f'    <p id="{prefix}band-problem" class="note" aria-live="polite"></p>\n')
    page, count = re.subn(r'^<!--band-row "([a-z-]*)" "([^"]*)"-->\n', row, page, flags=re.M)
    if count == 0:
        sys.exit("make_site: no clearance band in the page")
    return page


def expand(page, facts):
    """The page's markup for the dimensions, units and header, from the
    tables the script reads."""
    dimensions = table(facts, "DIMENSIONS")
    options = unit_options(table(facts, "UNITS"))
    page = replace_once(page, "<!--dimension-fields-->\n", dimension_fields(dimensions, options))
    page = replace_once(page, "<!--sheet-columns-->\n", sheet_columns(dimensions, options))
    page = replace_once(page, "<!--sheet-cells-->\n", sheet_cells(dimensions))
    page = replace_once(page, "<!--header-fields-->\n", header_fields(table(facts, "HEADER_FIELDS")))
    page = band_rows(page, options)
    if "<!--unit-options-->" not in page:
        sys.exit("make_site: no unit lists in the page")
    return page.replace("<!--unit-options-->", options)


def emptied(out_dir):
    """The site's folder with no file in it: one left from an earlier build
    would be listed, cached and served with this one."""
    os.makedirs(out_dir, exist_ok=True)
    for name in os.listdir(out_dir):
        path = os.path.join(out_dir, name)
        if os.path.isfile(path) or os.path.islink(path):
            os.remove(path)


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    esbuild, web_dir, module_path, out_dir = sys.argv[1:5]
    files = {name: read(os.path.join(web_dir, name)) for name in sys.argv[5:]}
    source_page = files["index.html"].decode()
    script = joined_script(source_page, web_dir, esbuild)
    style = minified(esbuild, "css", files[STYLE_NAME].decode())
    facts = read(os.path.join(web_dir, "facts.js")).decode()
    page = one_script_tag(expand(source_page, facts))
    module = read(module_path)

    site = dict(files)
    site["index.html"] = page.encode()
    site[STYLE_NAME] = style.encode()
    site[SCRIPT_NAME] = script.encode()
    site[MODULE_NAME] = module
    site[BUNDLE_NAME] = bundle(page, style, script, files, module).encode()

    emptied(out_dir)
    for name, data in site.items():
        write(os.path.join(out_dir, name), data)


if __name__ == "__main__":
    main()
