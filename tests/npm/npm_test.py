"""The npm package's tests, one group of runs per call; each compares the
bytes written and the exit status exactly.

  npm_test.py install TARBALL PREFIX   install the tarball offline into PREFIX
  npm_test.py lost PREFIX              reports that cannot be written, closed streams
  npm_test.py old-node PREFIX          the command on a Node older than it needs
  npm_test.py host PREFIX              the host's writes on streams that take part or fail
  npm_test.py library PREFIX CASES     the library from an ES module and from CommonJS
  npm_test.py npx TARBALL              the command run by npx from the tarball
  npm_test.py reproducible SOURCE      the tarball from two clean clones, compared

CASES is the e2e_cases.json a native build makes (the end-to-end table
itself runs through the installed command as a target of the one
end-to-end runner). Exit status 77 says a
tool is missing (a skip); with CI=true that is a failure instead.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SKIP = 77
# A run that takes longer has hung (a write retried for ever, say); builds
# get longer.
RUN_SECONDS = 60
BUILD_SECONDS = 600

PACKAGE_FILES = ["LICENSE", "README.md", "cli.js", "index.d.ts", "index.js", "index.mjs",
                 "package.json", "pistfit.1", "pistfit.wasm", "wasi.js"]

BORE_ARGS = ["-p", "3", "-c", "0.003"]
BORE_REPORT = (b"Piston: 3.0000 in., Bore: 3.0030 in., Clearance: 0.0030 in.\n"
               b"       (76.2000 mm)      (76.2762 mm)\t        (0.0762 mm)\n")
USAGE = b"Usage: pistfit -{i|m}p -{i|m}c -{i|m}b\n"
TWO_OF_THREE = b"Error: Enter any 2 of the 3 dimensions!\n"
OVERFLOW_FAULT = b"\r\nrun-time error M6104: MATH\r\n- floating-point error: overflow\r\n"
INVALID_FAULT = b"\r\nrun-time error M6101: MATH\r\n- floating-point error: invalid\r\n"


def lost(reason):
    return b"Error: The report could not be written: " + reason + b"\n"


failures = []


def expect(what, got, wanted):
    if got != wanted:
        failures.append(f"{what}:\n    got    {got!r}\n    wanted {wanted!r}")


def finish(group):
    for failure in failures:
        print("FAIL " + failure, file=sys.stderr)
    if failures:
        sys.exit(f"npm_test {group}: {len(failures)} failed")
    print(f"npm_test {group}: ok")


def need(tool):
    path = shutil.which(tool)
    if path is not None:
        return path
    if os.environ.get("CI") == "true":
        sys.exit(f"npm_test: {tool} is needed and missing")
    print(f"npm_test: {tool} is missing; skipped", file=sys.stderr)
    sys.exit(SKIP)


def command(prefix):
    return os.path.join(prefix, "bin", "pistfit")


def run(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, close=(), seconds=RUN_SECONDS,
        **options):
    """Runs argv with the given streams, the descriptors in close closed in
    the child; returns (stdout, stderr, status)."""
    def close_in_child():
        for fd in close:
            os.close(fd)
    try:
        result = subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=stdout, stderr=stderr,
                                preexec_fn=close_in_child if close else None, timeout=seconds,
                                **options)
    except subprocess.TimeoutExpired:
        sys.exit(f"npm_test: {argv} did not end within {seconds} s")
    return result.stdout, result.stderr, result.returncode


def npm_options(scratch):
    # No registry, no audit, and npm's cache and logs in the scratch folder.
    return ["--offline", "--no-audit", "--no-fund", "--cache", os.path.join(scratch, "cache"),
            "--logs-max=0"]


def test_install(tarball, prefix):
    npm = need("npm")
    need("node")
    shutil.rmtree(prefix, ignore_errors=True)
    with tempfile.TemporaryDirectory() as scratch:
        out, err, status = run([npm, "install", "-g", "--prefix", prefix, tarball] +
                               npm_options(scratch))
    expect("npm install status", status, 0)
    if status != 0:
        print(err.decode(errors="replace"), file=sys.stderr)
    package = os.path.join(prefix, "lib", "node_modules", "pistfit")
    expect("the command is installed", os.access(command(prefix), os.X_OK), True)
    expect("the manual page is installed",
           os.path.realpath(os.path.join(prefix, "share", "man", "man1", "pistfit.1")),
           os.path.join(os.path.realpath(package), "pistfit.1"))
    expect("the package's files", sorted(os.listdir(package)), PACKAGE_FILES)
    with open(os.path.join(package, "package.json"), encoding="utf-8") as f:
        manifest = json.load(f)
    expect("no dependencies", manifest.get("dependencies", {}), {})
    finish("install")


def load_cases(cases_path):
    if not os.path.exists(cases_path):
        sys.exit(f"npm_test: no {cases_path}; a native build makes it (target e2e_cases_json_file)")
    with open(cases_path, encoding="utf-8") as f:
        return json.load(f)


def test_lost(prefix):
    need("node")
    pistfit = command(prefix)
    with open("/dev/full", "wb") as full:
        out, err, status = run([pistfit] + BORE_ARGS, stdout=full)
        expect("full device", (err, status), (lost(b"No space left on device"), 1))
        out, err, status = run([pistfit, "-p", "1e307", "-c", "1"], stdout=full)
        expect("fault after the first line, full device", (err, status), (OVERFLOW_FAULT, 132))

    # A pipe whose reading end is closed before the command starts.
    read_end, write_end = os.pipe()
    os.close(read_end)
    out, err, status = run([pistfit] + BORE_ARGS, stdout=write_end)
    os.close(write_end)
    expect("broken pipe", (err, status), (lost(b"Broken pipe"), 1))

    # /dev/null is an open standard output, however it was opened: for
    # writing, as the shell's >/dev/null, or for both, as a daemon's
    # descriptors and Python's subprocess.DEVNULL are.
    for mode in (os.O_WRONLY, os.O_RDWR):
        null = os.open("/dev/null", mode)
        try:
            out, err, status = run([pistfit] + BORE_ARGS, stdout=null)
        finally:
            os.close(null)
        expect(f"standard output to /dev/null, open mode {mode}", (err, status), (b"", 0))

    # With standard error closed, each run still ends with its own status
    # and the report still reaches standard output.
    closed_stderr = [
        ([], b"", 1),
        (["-x"], b"", 1),
        (["-p", "3"], b"", 1),
        (["-p", "1e308", "-c", "1e308"], b"", 132),
        (["-b", "1e400", "-p", "1e400"], b"", 129),
        (BORE_ARGS, BORE_REPORT, 0),
    ]
    for args, report, wanted_status in closed_stderr:
        out, err, status = run([pistfit] + args, stderr=None, close=[2])
        expect(f"closed standard error, {args}", (out, status), (report, wanted_status))
    finish("lost")


def test_old_node(prefix):
    node = need("node")
    # The command as an older Node would run it: only the version differs.
    older = os.path.join(HERE, "older_node.cjs")
    for args in ([], BORE_ARGS):
        out, err, status = run([node, "--require", older, command(prefix)] + args)
        expect(f"older Node, {args}", (out, err, status),
               (b"", b"pistfit: needs Node.js 18 or later; this is Node.js 16.20.2\n", 126))
    finish("old-node")


def test_host(prefix):
    node = need("node")
    wasi = os.path.join(prefix, "lib", "node_modules", "pistfit", "wasi.js")
    expect("host", run([node, os.path.join(HERE, "host_test.cjs"), wasi]), (b"", b"", 0))
    finish("host")


def test_library(prefix, cases_path):
    node = need("node")
    load_cases(cases_path)
    package = os.path.join(prefix, "lib", "node_modules", "pistfit")
    with tempfile.TemporaryDirectory() as consumer:
        os.mkdir(os.path.join(consumer, "node_modules"))
        os.symlink(package, os.path.join(consumer, "node_modules", "pistfit"))
        for name in ("consumer.mjs", "consumer.cjs"):
            shutil.copy(os.path.join(HERE, name), consumer)
            out, err, status = run([node, os.path.join(consumer, name),
                                    os.path.join(HERE, "library_checks.cjs"), cases_path],
                                   cwd=consumer)
            expect(name, (err.decode(errors="replace"), status), ("", 0))
            expect(name + " says what it checked", out.startswith(b"checked"), True)
    finish("library")


def test_npx(tarball):
    npx = need("npx")
    need("node")
    runs = [
        (BORE_ARGS, BORE_REPORT, b"", 0),
        ([], b"", USAGE, 1),
        (["-p", "3"], b"", TWO_OF_THREE, 1),
        (["-b", "1e400", "-p", "1e400"], b"", INVALID_FAULT, 129),
    ]
    with tempfile.TemporaryDirectory() as scratch:
        for args, wanted_out, wanted_err, wanted_status in runs:
            got = run([npx, "--yes", "--package", tarball] + npm_options(scratch) +
                      ["--", "pistfit"] + args, cwd=scratch)
            expect(f"npx pistfit {args}", got, (wanted_out, wanted_err, wanted_status))
    finish("npx")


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
                sys.exit(f"npm_test reproducible: {' '.join(step)} failed:\n{out.decode(errors='replace')}")
    finally:
        os.umask(old_umask)
    [tarball] = [name for name in os.listdir(os.path.join(clone, "build", "wasm"))
                 if name.startswith("pistfit-") and name.endswith(".tgz")]
    return os.path.join(clone, "build", "wasm", tarball)


def test_reproducible(source):
    for tool in ("git", "cmake", "npm", "node"):
        need(tool)
    with tempfile.TemporaryDirectory() as scratch:
        first = build_from_clone(source, os.path.join(scratch, "a"), 0o022, "UTC")
        second = build_from_clone(source, os.path.join(scratch, "b", "deeper", "folder"), 0o077,
                                  "Pacific/Chatham")
        with open(first, "rb") as a, open(second, "rb") as b:
            expect("the tarballs from two clones", a.read() == b.read(), True)
        expect("the tarballs' names", os.path.basename(first), os.path.basename(second))
    finish("reproducible")


def main():
    groups = {"install": test_install, "lost": test_lost,
              "old-node": test_old_node, "host": test_host,
              "library": test_library, "npx": test_npx,
              "reproducible": test_reproducible}
    if len(sys.argv) < 2 or sys.argv[1] not in groups:
        sys.exit(__doc__)
    group = groups[sys.argv[1]]
    if group.__code__.co_argcount != len(sys.argv) - 2:
        sys.exit(__doc__)
    # Every argument is a path, and some runs start in other folders.
    group(*[os.path.abspath(arg) for arg in sys.argv[2:]])


if __name__ == "__main__":
    main()
