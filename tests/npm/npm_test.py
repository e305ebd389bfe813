"""The npm package's tests, one group of them per call; each run compares
the bytes written and the exit status exactly.

  npm_test.py install TARBALL PREFIX FILE...  install the tarball offline into PREFIX
                                              (FILE...: the names the package holds)
  npm_test.py streams PREFIX             standard output on /dev/null, however opened
  npm_test.py node-version PREFIX        the command on Nodes older than it needs, and on
                                         the oldest it takes
  npm_test.py host HOST_DIR PREFIX       the host's writes on streams that take part or fail,
                                         and its length limits (HOST_DIR: web/host/)
  npm_test.py library PREFIX CASES       the library from an ES module and from CommonJS
  npm_test.py types PREFIX               the declarations, as tsc checks consumers against them
  npm_test.py npx TARBALL                the command run by npx from the tarball
  npm_test.py reproducible SOURCE        the tarball from two clean clones, compared

CASES is the e2e_cases.json a native build makes. The end-to-end table
itself, and the reports lost to a full device or a broken pipe, run
through the installed command as a target of the one end-to-end runner.
Exit status 77 says a tool is missing (a skip); with CI=true that is a
failure instead.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SKIP = 77
# A run that takes longer has hung (a write retried for ever, say); builds
# get longer.
RUN_SECONDS = 60
BUILD_SECONDS = 600

BORE_ARGS = ["-p", "3", "-c", "0.003"]
BORE_REPORT = (b"Piston: 3.0000 in., Bore: 3.0030 in., Clearance: 0.0030 in.\n"
               b"       (76.2000 mm)      (76.2762 mm)\t        (0.0762 mm)\n")
USAGE = b"Usage: pistfit -{i|m}p -{i|m}c -{i|m}b\n"
TWO_OF_THREE = b"Error: Enter any 2 of the 3 dimensions!\n"
INVALID_FAULT = b"\r\nrun-time error M6101: MATH\r\n- floating-point error: invalid\r\n"


def run(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, seconds=RUN_SECONDS, **options):
    """Runs argv with the given streams; returns (stdout, stderr, status)."""
    try:
        result = subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=stdout, stderr=stderr,
                                timeout=seconds, **options)
    except subprocess.TimeoutExpired:
        raise AssertionError(f"{argv} did not end within {seconds} s") from None
    return result.stdout, result.stderr, result.returncode


def npm_options(scratch):
    # No registry, no audit, and npm's cache and logs in the scratch folder.
    return ["--offline", "--no-audit", "--no-fund", "--cache", os.path.join(scratch, "cache"),
            "--logs-max=0"]


class Group(unittest.TestCase):
    """A group's tests: PARAMETERS name its command-line arguments, which
    become attributes of the class (the last one, when it ends in "...",
    takes the rest as a list); TOOLS are the programs it runs, whose paths
    tool() gives."""
    PARAMETERS = ()
    TOOLS = ("node",)
    tools = {}

    @classmethod
    def tool(cls, name):
        return cls.tools[name]

    @classmethod
    def command(cls):
        return os.path.join(cls.prefix, "bin", "pistfit")

    @classmethod
    def package(cls):
        return os.path.join(cls.prefix, "lib", "node_modules", "pistfit")

    def consumer_folder(self):
        """A scratch folder whose node_modules holds the installed package."""
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        os.mkdir(os.path.join(scratch.name, "node_modules"))
        os.symlink(self.package(), os.path.join(scratch.name, "node_modules", "pistfit"))
        return scratch.name


class Install(Group):
    PARAMETERS = ("tarball", "prefix", "files...")
    TOOLS = ("npm", "node")

    @classmethod
    def setUpClass(cls):
        shutil.rmtree(cls.prefix, ignore_errors=True)
        with tempfile.TemporaryDirectory() as scratch:
            cls.installed = run([cls.tool("npm"), "install", "-g", "--prefix", cls.prefix,
                                 cls.tarball] + npm_options(scratch))

    def test_npm_installs_it_offline(self):
        out, err, status = self.installed
        self.assertEqual(status, 0, err.decode(errors="replace"))

    def test_the_command_is_installed(self):
        self.assertTrue(os.access(self.command(), os.X_OK), self.command())

    def test_the_manual_page_is_installed(self):
        page = os.path.join(self.prefix, "share", "man", "man1", "pistfit.1")
        self.assertEqual(os.path.realpath(page),
                         os.path.join(os.path.realpath(self.package()), "pistfit.1"))

    def test_the_package_holds_its_files(self):
        self.assertEqual(sorted(os.listdir(self.package())), sorted(self.files))

    def test_it_has_no_dependencies(self):
        with open(os.path.join(self.package(), "package.json"), encoding="utf-8") as f:
            self.assertEqual(json.load(f).get("dependencies", {}), {})


class Streams(Group):
    """Standard streams that the end-to-end runner does not set up for
    the command that Node runs."""
    PARAMETERS = ("prefix",)

    def test_standard_output_on_dev_null(self):
        # /dev/null is an open standard output, however it was opened: for
        # writing, as the shell's >/dev/null, or for both, as a daemon's
        # descriptors and Python's subprocess.DEVNULL are.
        for mode in (os.O_WRONLY, os.O_RDWR):
            with self.subTest(open_mode=mode):
                null = os.open("/dev/null", mode)
                try:
                    out, err, status = run([self.command()] + BORE_ARGS, stdout=null)
                finally:
                    os.close(null)
                self.assertEqual((err, status), (b"", 0))


def needs_node(version):
    return f"pistfit: needs Node.js 18 or later; this is Node.js {version}\n".encode()


class NodeVersion(Group):
    PARAMETERS = ("prefix",)

    def test_the_command_checks_the_node_it_runs_on(self):
        # The version each run shows, the arguments, and what the command
        # must write and end with.
        runs = [
            ("16.20.2", [], b"", needs_node("16.20.2"), 126),
            ("16.20.2", BORE_ARGS, b"", needs_node("16.20.2"), 126),
            ("17.9.9", BORE_ARGS, b"", needs_node("17.9.9"), 126),
            ("18.0.0", BORE_ARGS, BORE_REPORT, b"", 0),
        ]
        shown_version = os.path.join(HERE, "node_version.cjs")
        for version, args, wanted_out, wanted_err, wanted_status in runs:
            with self.subTest(version=version, args=args):
                env = dict(os.environ, PISTFIT_TEST_NODE_VERSION=version)
                got = run([self.tool("node"), "--require", shown_version, self.command()] + args,
                          env=env)
                self.assertEqual(got, (wanted_out, wanted_err, wanted_status))


class Host(Group):
    PARAMETERS = ("host_dir", "prefix")

    def test_writes_and_limits(self):
        out, err, status = run([self.tool("node"), os.path.join(HERE, "host_test.mjs"), self.host_dir,
                                os.path.join(self.package(), "pistfit.wasm")])
        self.assertEqual((err.decode(errors="replace"), status), ("", 0))
        self.assertTrue(out.startswith(b"checked"), out)


class Library(Group):
    PARAMETERS = ("prefix", "cases")

    def test_from_each_kind_of_module(self):
        if not os.path.exists(self.cases):
            self.fail(f"no {self.cases}; a native build makes it (target e2e_cases_json_file)")
        consumer = self.consumer_folder()
        for name in ("consumer.mjs", "consumer.cjs"):
            with self.subTest(consumer=name):
                shutil.copy(os.path.join(HERE, name), consumer)
                out, err, status = run([self.tool("node"), os.path.join(consumer, name),
                                        os.path.join(HERE, "library_checks.cjs"), self.cases],
                                       cwd=consumer)
                self.assertEqual((err.decode(errors="replace"), status), ("", 0))
                self.assertTrue(out.startswith(b"checked"), out)


# Wrong calls and uses of the library, each with the one error tsc must
# give for it.
WRONG_USES = [
    ('run(["-p", 3]);', "TS2322"),
    ('run("-p 3");', "TS2345"),
    ("readValue(76.2);", "TS2345"),
    ("run();", "TS2554"),
    ("readValue();", "TS2554"),
    ('run(["-p"], ["3"]);', "TS2554"),
    ('run(["-p", "3"]).then((r) => r.status.toUpperCase());', "TS2339"),
    ('readValue("3").then((r) => { const text: string = r.value; return text; });', "TS2322"),
    ('readValue("3").then((r) => r.text);', "TS2339"),
]
TSC_OPTIONS = ["--strict", "--noEmit", "--target", "es2020"]
TSC_COMMONJS = ["--module", "commonjs", "--moduleResolution", "node"]
TSC_ES_MODULE = ["--module", "node16", "--moduleResolution", "node16"]
TSC_ERROR = re.compile(r"^(\S+)\((\d+),\d+\): error (TS\d+):", re.M)


class Types(Group):
    """The declarations as installed, checked by tsc: used as meant, a
    consumer compiles, as a CommonJS module and as an ES module; each wrong
    use fails with its error."""
    PARAMETERS = ("prefix",)
    TOOLS = ("tsc", "node")

    def tsc(self, folder, options, names):
        out, err, status = run([self.tool("tsc")] + TSC_OPTIONS + options + names, cwd=folder)
        return out.decode(errors="replace") + err.decode(errors="replace"), status

    def test_a_consumer_using_it_as_meant_compiles(self):
        folder = self.consumer_folder()
        for name, options in (("consumer.ts", TSC_COMMONJS), ("consumer.mts", TSC_ES_MODULE)):
            with self.subTest(consumer=name):
                shutil.copy(os.path.join(HERE, "typed_consumer.ts"), os.path.join(folder, name))
                self.assertEqual(self.tsc(folder, options, [name]), ("", 0))

    def test_each_wrong_use_fails_with_its_error(self):
        folder = self.consumer_folder()
        names = []
        for i, (use, _) in enumerate(WRONG_USES):
            names.append(f"wrong{i}.ts")
            with open(os.path.join(folder, names[-1]), "w", encoding="utf-8") as f:
                f.write(f'import {{ run, readValue }} from "pistfit";\n{use}\n')
        # One run of tsc for all: each file is a module of its own.
        output, status = self.tsc(folder, TSC_COMMONJS, names)
        self.assertNotEqual(status, 0, output)
        errors = TSC_ERROR.findall(output)
        for name, (use, code) in zip(names, WRONG_USES):
            with self.subTest(use=use):
                self.assertEqual([(line, got) for file, line, got in errors if file == name],
                                 [("2", code)], output)


class Npx(Group):
    PARAMETERS = ("tarball",)
    TOOLS = ("npx", "node")

    def test_the_command_runs_from_the_tarball(self):
        # That npx starts the command, and passes on its bytes and statuses.
        runs = [
            (BORE_ARGS, BORE_REPORT, b"", 0),
            ([], b"", USAGE, 1),
            (["-p", "3"], b"", TWO_OF_THREE, 1),
            (["-b", "1e400", "-p", "1e400"], b"", INVALID_FAULT, 129),
        ]
        with tempfile.TemporaryDirectory() as scratch:
            for args, wanted_out, wanted_err, wanted_status in runs:
                with self.subTest(args=args):
                    got = run([self.tool("npx"), "--yes", "--package", self.tarball] +
                              npm_options(scratch) + ["--", "pistfit"] + args, cwd=scratch)
                    self.assertEqual(got, (wanted_out, wanted_err, wanted_status))


def build_from_clone(source, folder, umask, zone):
    """Packs the tarball in a clean clone of source under folder; returns
    its path."""
    os.makedirs(folder, exist_ok=True)
    clone = os.path.join(folder, "pistfit")
    env = dict(os.environ, TZ=zone)
    steps = [["git", "clone", "-q", source, clone],
             ["cmake", "--preset", "wasm", "-S", clone, "-B", os.path.join(clone, "build", "wasm")],
             ["cmake", "--build", os.path.join(clone, "build", "wasm"), "--target", "npm_package"]]
    old_umask = os.umask(umask)
    try:
        for step in steps:
            out, err, status = run(step, stderr=subprocess.STDOUT, cwd=folder, env=env,
                                   seconds=BUILD_SECONDS)
            if status != 0:
                raise AssertionError(f"{' '.join(step)} failed:\n{out.decode(errors='replace')}")
    finally:
        os.umask(old_umask)
    [tarball] = [name for name in os.listdir(os.path.join(clone, "build", "wasm"))
                 if name.startswith("pistfit-") and name.endswith(".tgz")]
    return os.path.join(clone, "build", "wasm", tarball)


class Reproducible(Group):
    PARAMETERS = ("source",)
    TOOLS = ("git", "cmake", "npm", "node", "esbuild")

    def test_two_clones_pack_the_same_bytes(self):
        with tempfile.TemporaryDirectory() as scratch:
            first = build_from_clone(self.source, os.path.join(scratch, "a"), 0o022, "UTC")
            second = build_from_clone(self.source, os.path.join(scratch, "b", "deeper", "folder"),
                                      0o077, "Pacific/Chatham")
            self.assertEqual(os.path.basename(first), os.path.basename(second))
            with open(first, "rb") as a, open(second, "rb") as b:
                self.assertTrue(a.read() == b.read(), "the tarballs from two clones differ")


GROUPS = {"install": Install, "streams": Streams, "node-version": NodeVersion, "host": Host,
          "library": Library, "types": Types, "npx": Npx, "reproducible": Reproducible}


def take_arguments(group, args):
    """Sets the group's parameters from args, each a path, since some runs
    start in other folders; False when they do not match."""
    names = list(group.PARAMETERS)
    rest = names[-1].endswith("...") and names.pop()[:-3]
    if len(args) < len(names) or (not rest and len(args) != len(names)):
        return False
    for name, arg in zip(names, args):
        setattr(group, name, os.path.abspath(arg))
    if rest:
        setattr(group, rest, args[len(names):])
    return True


def find_tools(group):
    """The group's tools, or the exit for a missing one: a skip, or with
    CI=true a failure."""
    for name in group.TOOLS:
        path = shutil.which(name)
        if path is None:
            if os.environ.get("CI") == "true":
                sys.exit(f"npm_test: {name} is needed and missing")
            print(f"npm_test: {name} is missing; skipped", file=sys.stderr)
            sys.exit(SKIP)
        group.tools[name] = path


def main():
    if len(sys.argv) < 2 or sys.argv[1] not in GROUPS:
        sys.exit(__doc__)
    group = GROUPS[sys.argv[1]]
    if not take_arguments(group, sys.argv[2:]):
        sys.exit(__doc__)
    find_tools(group)
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(group)
    result = unittest.TextTestRunner(stream=sys.stdout, verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
