"""The page's modules as a graph of imports: every import names a file of
web/, main.js reaches every module but Node's adapter and the worker, the
sheet's modules only after the first answer, no module reaches itself, no
panel of web/ui/ imports another file of web/ui/, and the logic of
web/logic/ touches no page. Run as a script with --floors, it prints the
graph floor by floor, each module above everything it imports.

    python3 tests/web/test_modules.py [--floors]
"""

import os
import re
import sys
import unittest

WEB = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web"))
ENTRY = "main.js"
# Modules the page does not load: Node's adapter to the host, which the npm
# package bundles; and the service worker, a classic script of its own.
NOT_THE_PAGES = {"host/node_host.js", "site/sw.js"}
PANELS = "ui/"
LOGIC = "logic/"
IMPORT = re.compile(r'^(?:import|export)\s+(?:[^"\']*?\sfrom\s+)?["\'](\.\.?/[^"\']+)["\']', re.M)
# A module loaded when it is asked for, after the page's first answer.
LATER_IMPORT = re.compile(r'\bimport\(\s*["\'](\.\.?/[^"\']+)["\']\s*\)')
# What the first answer does without: the sheet, its readings, grades and
# summary, the match, the exports and printing.
LOADED_LATER = {"later.js", "ui/rows.js", "ui/settings.js", "ui/match.js", "ui/engines.js", "ui/export.js", "ui/print.js",
                "logic/sheetruns.js", "logic/readings.js", "logic/grades.js", "logic/summary.js",
                "logic/csv.js", "logic/csvread.js", "logic/machining.js", "logic/pairing.js", "logic/gauge.js", "ui/devices.js",
                "ui/methods.js", "logic/methods.js", "storage/methods.js"}
# What only a page has: a module that names one is not the DOM-free logic.
PAGE_GLOBALS = re.compile(r"\b(?:document|window|localStorage|sessionStorage|history|navigator)\b")


def source(name):
    with open(os.path.join(WEB, name), encoding="utf-8") as f:
        return f.read()


def without_comments(text):
    return re.sub(r"^\s*//.*$", "", text, flags=re.M)


def imports_of(name, pattern=IMPORT):
    """The modules NAME imports, each as a path under web/."""
    folder = os.path.dirname(name)
    return [os.path.normpath(os.path.join(folder, target)).replace(os.sep, "/")
            for target in pattern.findall(source(name))]


def module_names():
    names = []
    for folder, _, files in os.walk(WEB):
        for file in files:
            if file.endswith(".js"):
                names.append(os.path.relpath(os.path.join(folder, file), WEB).replace(os.sep, "/"))
    return sorted(names)


def module_graph(later=True):
    """Each module's imports; with LATER, those it loads when asked too."""
    return {name: imports_of(name) + (imports_of(name, LATER_IMPORT) if later else []) for name in module_names()}


def cycle_in(graph):
    """A list of modules that import each other round in a circle, or None."""
    state = {}

    def visit(name, path):
        state[name] = "open"
        for target in graph.get(name, []):
            if state.get(target) == "open":
                return path[path.index(target):] + [target]
            if target not in state:
                found = visit(target, path + [target])
                if found:
                    return found
        state[name] = "done"
        return None

    for name in graph:
        if name not in state:
            found = visit(name, [name])
            if found:
                return found
    return None


def reached_from(graph, entry):
    seen, waiting = set(), [entry]
    while waiting:
        name = waiting.pop()
        if name not in seen:
            seen.add(name)
            waiting.extend(graph.get(name, []))
    return seen


def floors(graph):
    """Each module's floor: 0 for one that imports no module, else one
    above the highest it imports."""
    floor = {}

    def height(name):
        if name not in floor:
            floor[name] = 1 + max((height(t) for t in graph[name] if t.endswith(".js")), default=-1)
        return floor[name]

    for name in graph:
        height(name)
    return floor


class ModuleGraph(unittest.TestCase):
    def setUp(self):
        self.graph = module_graph()

    def test_every_import_names_a_file_of_the_page(self):
        for name, targets in self.graph.items():
            for target in targets:
                self.assertTrue(os.path.isfile(os.path.join(WEB, target)), f"{name} imports {target}")

    def test_no_circle(self):
        self.assertIsNone(cycle_in(self.graph), "modules that import each other round")

    def test_the_entry_reaches_every_module_of_the_page(self):
        reached = reached_from(self.graph, ENTRY)
        self.assertEqual(sorted(set(self.graph) - reached), sorted(NOT_THE_PAGES),
                         f"modules {ENTRY} does not reach")
        self.assertEqual(imports_of("site/sw.js"), [], "the worker imports nothing")

    def test_the_first_answer_loads_only_what_it_needs(self):
        first = reached_from(module_graph(later=False), ENTRY)
        self.assertEqual(sorted(first & LOADED_LATER), [], "modules loaded before the first answer")
        self.assertEqual(sorted(LOADED_LATER - reached_from(self.graph, ENTRY)), [], "modules loaded later")

    def test_panels_stand_side_by_side(self):
        for name, targets in self.graph.items():
            if name.startswith(PANELS):
                for target in targets:
                    self.assertFalse(target.startswith(PANELS), f"the panel {name} imports the panel {target}")

    def test_the_logic_touches_no_page(self):
        for name, targets in self.graph.items():
            if name.startswith(LOGIC):
                found = PAGE_GLOBALS.search(without_comments(source(name)))
                self.assertIsNone(found, f"{name} names the page's {found and found.group(0)}")
                for target in targets:
                    self.assertTrue(target.startswith(LOGIC) or target.endswith(".json") or target.startswith("host/"),
                                    f"the logic module {name} imports {target}")


if __name__ == "__main__":
    if sys.argv[1:] == ["--floors"]:
        graph = module_graph()
        by_floor = {}
        for name, floor in floors(graph).items():
            by_floor.setdefault(floor, []).append(name)
        for floor in sorted(by_floor, reverse=True):
            print(f"floor {floor}:")
            for name in sorted(by_floor[floor]):
                print(f"  {name:<19} -> {', '.join(graph[name]) or '(nothing)'}")
    else:
        unittest.main()
