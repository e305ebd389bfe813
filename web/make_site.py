"""Writes the site: the page's files as they stand, the module, and
pistfit.html, the whole page in one file that works opened from disk.
(The service worker and the compressed copies are written after this, by
seal_site.py, from the finished files.)

Usage: make_site.py WEB_DIR MODULE OUT_DIR FILE...
(FILE: the page's files in WEB_DIR that the site serves as they stand.)
"""

import base64
import hashlib
import html
import json
import os
import re
import sys

MODULE_NAME = "pistfit.wasm"
BUNDLE_NAME = "pistfit.html"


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


def bundle(page, files, module):
    """The page with its style, scripts, icon and module inline, and a
    policy that allows exactly those."""
    style = files["style.css"].decode()
    names = SCRIPT_TAG.findall(page)
    if not names:
        sys.exit("make_site: no scripts in the page")
    scripts = [files[name].decode() for name in names]
    icon = "data:image/svg+xml;base64," + base64.b64encode(files["icon.svg"]).decode()
    page = replace_once(page, '<link rel="stylesheet" href="style.css">', "<style>" + style + "</style>")
    page = replace_once(page, '<link rel="icon" href="icon.svg" type="image/svg+xml">',
                        f'<link rel="icon" href="{icon}" type="image/svg+xml">')
    page = replace_once(page, '<link rel="manifest" href="manifest.webmanifest">\n', "")
    page = replace_once(page, PRELOAD_TAG, "")
    # Inline scripts run as they are parsed, so they go where the deferred
    # ones would have run: at the end of the body, in the same order.
    page = SCRIPT_TAG.sub("", page)
    inline = '<script type="application/octet-stream" id="pistfit-module">' + \
        base64.b64encode(module).decode() + "</script>\n"
    inline += "".join("<script>" + script + "</script>\n" for script in scripts)
    page = replace_once(page, "</body>", inline + "</body>")
    policy = ("default-src 'none'; script-src " + " ".join(script_hash(s) for s in scripts) +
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


def expand(page, facts):
    """The page's markup for the dimensions, units and header, from the
    tables the script reads."""
    dimensions = table(facts, "DIMENSIONS")
    options = unit_options(table(facts, "UNITS"))
    page = replace_once(page, "<!--dimension-fields-->\n", dimension_fields(dimensions, options))
    page = replace_once(page, "<!--sheet-columns-->\n", sheet_columns(dimensions, options))
    page = replace_once(page, "<!--sheet-cells-->\n", sheet_cells(dimensions))
    page = replace_once(page, "<!--header-fields-->\n", header_fields(table(facts, "HEADER_FIELDS")))
    if "<!--unit-options-->" not in page:
        sys.exit("make_site: no unit lists in the page")
    return page.replace("<!--unit-options-->", options)


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    web_dir, module_path, out_dir = sys.argv[1:4]
    names = sys.argv[4:]
    files = {name: read(os.path.join(web_dir, name)) for name in names}
    files["index.html"] = expand(files["index.html"].decode(), files["facts.js"].decode()).encode()
    module = read(module_path)
    os.makedirs(out_dir, exist_ok=True)

    site = dict(files)
    site[MODULE_NAME] = module
    site[BUNDLE_NAME] = bundle(files["index.html"].decode(), files, module).encode()

    for name, data in site.items():
        write(os.path.join(out_dir, name), data)


if __name__ == "__main__":
    main()
