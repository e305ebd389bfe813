"""Writes the site into an emptied OUT_DIR: the page, its modules bundled
from its one entry, main.js, its minified style, the other files as they
stand, the module, and pistfit.html, the whole page in one file that works
opened from disk. In index.html the entry's script is inline and what it
shares with the rest of the page (later.js, loaded after the first answer)
is a file preloaded beside it; pistfit.html holds all of it in one classic
script, in which the rest is run only when it is asked for. (The service
worker and the compressed copies are written after this, by seal_site.py,
from the finished files.)

Usage: make_site.py ESBUILD WEB_DIR MODULE OUT_DIR DEPFILE FILE...
(ESBUILD: the esbuild program, which bundles and minifies. DEPFILE: where
to name the files the script was bundled from. FILE: the page's files in
WEB_DIR that the site serves, index.html and style.css among them.)
"""

import base64
import hashlib
import html
import json
import os
import re
import shutil
import subprocess
import sys

MODULE_NAME = "pistfit.wasm"
BUNDLE_NAME = "pistfit.html"
STYLE_NAME = "style.css"
FACTS_NAME = "facts.json"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def replace_once(text, old, new, where="the page"):
    if text.count(old) != 1:
        sys.exit(f"make_site: expected one {old!r} in {where}")
    return text.replace(old, new)


def integrity(data):
    """The SHA-256 of DATA as a page names it: a fetch's or a link's
    integrity, and, quoted, a source of its policy."""
    return "sha256-" + base64.b64encode(hashlib.sha256(data).digest()).decode()


def script_hash(text):
    return "'" + integrity(text.encode()) + "'"


ENTRY_NAME = "main.js"
ENTRY_TAG = f'<script type="module" src="{ENTRY_NAME}"></script>\n'
# Where the page and its script name the module's hash, which the build
# writes in.
MODULE_INTEGRITY = "@MODULE_INTEGRITY@"
PRELOAD_TAG = ('<link rel="preload" href="pistfit.wasm" as="fetch" type="application/wasm" '
               f'integrity="{MODULE_INTEGRITY}" crossorigin>\n')


def esbuild_output(esbuild, arguments, what, text=None):
    """What esbuild writes, minified, for ARGUMENTS (and TEXT as its input)."""
    try:
        done = subprocess.run([esbuild, "--minify", "--charset=utf8", "--log-level=warning", *arguments],
                              input=None if text is None else text.encode(), stdout=subprocess.PIPE)
    except OSError as error:
        sys.exit(f"make_site: the site is built by esbuild, which cannot be run ({error}); "
                 "install it (Debian: apt-get install esbuild)")
    if done.returncode != 0:
        sys.exit(f"make_site: esbuild failed on the {what} (exit status {done.returncode})")
    return done.stdout.decode()


def minified_style(esbuild, text):
    return esbuild_output(esbuild, ["--loader=css"], "style", text)


# The language level the modules are written in, so that nothing newer
# comes in.
SCRIPT_TARGET = "--target=es2022"


def bundled_script(esbuild, web_dir, scratch):
    """The page's modules, from its one entry, as one minified classic
    script, so that the page also runs from disk; and the files it was
    bundled from."""
    outfile, metafile = os.path.join(scratch, "bundle.js"), os.path.join(scratch, "bundle.json")
    esbuild_output(esbuild, [os.path.join(web_dir, ENTRY_NAME), "--bundle", "--format=iife", SCRIPT_TARGET,
                             f"--outfile={outfile}", f"--metafile={metafile}"], "script")
    with open(metafile, encoding="utf-8") as f:
        inputs = json.load(f)["inputs"]
    return read(outfile).decode(), inputs


def split_script(esbuild, web_dir, scratch):
    """The page's modules as ES modules split where the entry loads the
    rest: {"entry": the entry's text, "preloaded": [the names of the files
    it imports], "files": {name: text}, every file but the entry}."""
    outdir, metafile = os.path.join(scratch, "split"), os.path.join(scratch, "split.json")
    esbuild_output(esbuild, [os.path.join(web_dir, ENTRY_NAME), "--bundle", "--format=esm", "--splitting",
                             SCRIPT_TARGET, f"--outdir={outdir}", "--chunk-names=[name]-[hash]",
                             f"--metafile={metafile}"], "split script")
    with open(metafile, encoding="utf-8") as f:
        outputs = json.load(f)["outputs"]
    entry_path = next(path for path, output in outputs.items() if output.get("entryPoint"))
    files = {os.path.basename(path): read(os.path.join(outdir, os.path.basename(path))).decode()
             for path in outputs if path.endswith(".js") and path != entry_path}
    preloaded = sorted(os.path.basename(i["path"]) for i in outputs[entry_path]["imports"]
                       if i["kind"] == "import-statement")
    entry = read(os.path.join(outdir, os.path.basename(entry_path))).decode()
    return {"entry": entry, "preloaded": preloaded, "files": files}


def write_depfile(depfile, target, inputs):
    """Names every file the scripts were bundled from, so that the build
    knows them without a list of its own."""
    # The inputs are named relative to the folder esbuild ran in.
    paths = " ".join(os.path.abspath(name).replace(" ", "\\ ") for name in sorted(inputs))
    write(depfile, f"{target}: {paths}\n".encode())


POLICY_START = '<meta http-equiv="Content-Security-Policy" content="'


def policy_span(page):
    """Where the page's policy stands in it, as (start, end)."""
    start = page.index(POLICY_START) + len(POLICY_START)
    return start, page.index('">', start)


def with_policy(page, policy):
    start, end = policy_span(page)
    return page[:start] + policy + page[end:]


def source_policy(page):
    start, end = policy_span(page)
    return page[start:end]


def with_inline_script(page, script, before="", kind=""):
    """The page with the script inline where its entry was deferred to: at
    the end of the body, after BEFORE, which it may need; KIND, its type
    attribute, if any."""
    # Inline, the script would end its element early.
    if "</script" in script.lower() or "<!--" in script:
        sys.exit("make_site: the script holds a tag's end; it cannot go inline")
    page = replace_once(page, ENTRY_TAG, "")
    return replace_once(page, "</body>", before + f"<script{kind}>" + script + "</script>\n</body>")


def served_page(page, split, module):
    """index.html: the entry's script inline, so that it comes with the page
    rather than a latency later, allowed by its hash, and the files it
    imports preloaded with their hashes beside the module's, so that all
    come at once; the rest of the page's files come from the site, which
    script-src keeps allowing, as it does the service worker; the module
    preloaded with the hash the script fetches it with, so that its one
    download serves both."""
    preloads = "".join(f'<link rel="modulepreload" href="{name}" integrity="{integrity(split["files"][name].encode())}">\n'
                       for name in split["preloaded"])
    page = replace_once(page, PRELOAD_TAG, PRELOAD_TAG.replace(MODULE_INTEGRITY, integrity(module)) + preloads)
    source = source_policy(page)
    policy = source.replace("script-src 'self'", "script-src 'self' " + script_hash(split["entry"]), 1)
    if policy == source:
        sys.exit("make_site: the page's policy has no script-src 'self' to add to")
    page = with_inline_script(page, split["entry"], kind=' type="module"')
    return with_policy(page, policy + "; worker-src 'self'")


def bundle(page, style, script, files, module):
    """The page with its style, script, icon and module inline, and a
    policy that allows exactly those."""
    # Inline, the style would end its element early.
    if "</style" in style.lower():
        sys.exit("make_site: the style holds a tag's end; it cannot go inline")
    icon = "data:image/svg+xml;base64," + base64.b64encode(files["icon.svg"]).decode()
    page = replace_once(page, '<link rel="stylesheet" href="style.css">', "<style>" + style + "</style>")
    page = replace_once(page, '<link rel="icon" href="icon.svg" type="image/svg+xml">',
                        f'<link rel="icon" href="{icon}" type="image/svg+xml">')
    page = replace_once(page, '<link rel="manifest" href="manifest.webmanifest">\n', "")
    page = replace_once(page, PRELOAD_TAG, "")
    module_element = '<script type="application/octet-stream" id="pistfit-module">' + \
        base64.b64encode(module).decode() + "</script>\n"
    page = with_inline_script(page, script, before=module_element)
    return with_policy(page, "default-src 'none'; script-src " + script_hash(script) +
                       " 'wasm-unsafe-eval'; style-src " + script_hash(style) +
                       "; img-src data:; object-src 'none'; base-uri 'none'; form-action 'none'")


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


def reading_cells(readings):
    """A row's six readings in one grid: a line of the directions' titles,
    then a line for each height, an input for each direction, named by the
    height and direction they hold, and under each input the size a dial's
    deviation gives. Each cell carries its line and column, so that the
    page can put them in the engine's measuring order, which is the order
    Tab and a gauge's Tab take."""
    cells = ['<span aria-hidden="true" data-height="0" data-column="0"></span>']
    cells += [f'<span class="reading-direction" aria-hidden="true" data-height="0" data-column="{c}">'
              f'{html.escape(d["title"])}</span>' for c, d in enumerate(readings["directions"], 1)]
    for h in readings["heights"]:
        cells.append(f'<span class="reading-height" data-height="{h["height"]}" data-column="0">'
                     f'{html.escape(h["title"])}</span>')
        cells += [
            f'<span class="reading-cell" data-height="{h["height"]}" data-column="{c}">'
            f'<input name="reading" data-height="{h["height"]}" data-direction="{d["direction"]}" '
            f'inputmode="decimal" enterkeyhint="next" spellcheck="false" aria-label="{html.escape(h["title"])}, '
            f'{html.escape(d["title"].lower())}" placeholder="{html.escape(d["title"])}">'
            f'<span class="reading-size"></span></span>'
            for c, d in enumerate(readings["directions"], 1)]
    return '        <div class="reading-grid">\n' + "".join(f"          {c}\n" for c in cells) + "        </div>\n"


def fit_rule_options(rules):
    return "".join(f'<option value="{html.escape(r["rule"])}">{html.escape(r["title"])}</option>' for r in rules)


def measure_order_options(orders):
    return "".join(f'<option value="{html.escape(o["order"])}">{html.escape(o["title"])}</option>' for o in orders)


def reading_mode_options(modes):
    return "".join(f'<option value="{html.escape(m["mode"])}">{html.escape(m["title"])}</option>' for m in modes)


def temperature_unit_options(units):
    return "".join(f'<option value="{html.escape(value)}">{html.escape(unit["symbol"])}</option>'
                   for value, unit in units.items())


def header_fields(fields):
    """Each header field a one-line box, but a note, which keeps the lines
    it is typed in."""
    def box(f):
        if f.get("manyLines"):
            return f'<textarea id="{f["id"]}" name="{f["key"]}" class="note-text" rows="2" spellcheck="false"></textarea>'
        return f'<input id="{f["id"]}" name="{f["key"]}" spellcheck="false">'
    return "".join(f'      <div class="header-field"><label for="{f["id"]}">{html.escape(f["title"])}</label>'
                   f'{box(f)}</div>\n' for f in fields)


def band_rows(page, options):
    """Each clearance band's bounds and unit: <!--band-row "PREFIX" "UNIT
    LABEL"--> stands for the fields PREFIXband-min, -max and -unit and the
    note on the band, PREFIXband-problem. A bound has the full keyboard:
    some phones' decimal keypads have no minus sign, and the band of a
    coated piston goes below zero."""
    def row(found):
        prefix, unit_label = found.group(1), html.escape(found.group(2), quote=False)
        fields = "".join(
            f'      <label for="{prefix}band-{bound}">{title}</label>\n'
            f'      <input id="{prefix}band-{bound}" name="{prefix}band-{bound}" '
            f'spellcheck="false" aria-describedby="{prefix}band-problem">\n'
            for bound, title in (("min", "Min"), ("max", "Max")))
        return (f'    <div class="band-row">\n{fields}'
                f'      <select id="{prefix}band-unit" name="{prefix}band-unit" class="unit" '
                f'aria-label="{unit_label}">{options}</select>\n'
                f'    </div>\n'
                f'    <p id="{prefix}band-problem" class="note" aria-live="polite"></p>\n'
                f'    <ul id="{prefix}band-problems" class="problems"></ul>\n')
    page, count = re.subn(r'^<!--band-row "([a-z-]*)" "([^"]*)"-->\n', row, page, flags=re.M)
    if count == 0:
        sys.exit("make_site: no clearance band in the page")
    return page


def expand(page, facts):
    """The page's markup for the dimensions, units and header, from the
    facts the script reads."""
    dimensions = facts["dimensions"]
    options = unit_options(facts["units"])
    page = replace_once(page, "<!--dimension-fields-->\n", dimension_fields(dimensions, options))
    page = replace_once(page, "<!--sheet-columns-->\n", sheet_columns(dimensions, options))
    page = replace_once(page, "<!--sheet-cells-->\n", sheet_cells(dimensions))
    page = replace_once(page, "<!--header-fields-->\n", header_fields(facts["headerFields"]))
    page = replace_once(page, "<!--reading-cells-->\n", reading_cells(facts["readings"]))
    page = replace_once(page, "<!--fit-rule-options-->", fit_rule_options(facts["fitRules"]))
    page = replace_once(page, "<!--taper-rule-options-->", fit_rule_options(facts["taperRules"]))
    page = replace_once(page, "<!--out-of-round-rule-options-->", fit_rule_options(facts["outOfRoundRules"]))
    page = replace_once(page, "<!--measure-order-options-->", measure_order_options(facts["measureOrders"]))
    page = replace_once(page, "<!--reading-mode-options-->", reading_mode_options(facts["readingModes"]))
    page = replace_once(page, "<!--temperature-unit-options-->", temperature_unit_options(facts["temperatureUnits"]))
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
    if len(sys.argv) < 6:
        sys.exit(__doc__)
    esbuild, web_dir, module_path, out_dir, depfile = sys.argv[1:6]
    files = {name: read(os.path.join(web_dir, name)) for name in sys.argv[6:]}
    source_page = files["index.html"].decode()
    scratch = depfile + ".d"
    os.makedirs(scratch, exist_ok=True)
    script, inputs = bundled_script(esbuild, web_dir, scratch)
    split = split_script(esbuild, web_dir, scratch)
    shutil.rmtree(scratch)
    write_depfile(depfile, os.path.join(out_dir, "index.html"), inputs)
    style = minified_style(esbuild, files[STYLE_NAME].decode())
    with open(os.path.join(web_dir, FACTS_NAME), encoding="utf-8") as f:
        facts = json.load(f)
    page = expand(source_page, facts)
    module = read(module_path)
    # Before the scripts' hashes are taken for the pages' policies and
    # preloads: the one file of each that fetches the module names its hash.
    script = replace_once(script, MODULE_INTEGRITY, integrity(module), "the script")
    texts = {"": split["entry"], **split["files"]}
    holders = [name for name, text in texts.items() if MODULE_INTEGRITY in text]
    if len(holders) != 1:
        sys.exit(f"make_site: expected one file of the split script to fetch the module, not {holders}")
    texts[holders[0]] = replace_once(texts[holders[0]], MODULE_INTEGRITY, integrity(module), "the split script")
    split["entry"] = texts.pop("")
    split["files"] = texts

    site = dict(files)
    site["index.html"] = served_page(page, split, module).encode()
    site[STYLE_NAME] = style.encode()
    site[MODULE_NAME] = module
    site[BUNDLE_NAME] = bundle(page, style, script, files, module).encode()
    for name, text in split["files"].items():
        site[name] = text.encode()

    emptied(out_dir)
    for name, data in site.items():
        write(os.path.join(out_dir, name), data)


if __name__ == "__main__":
    main()
