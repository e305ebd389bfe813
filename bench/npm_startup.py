"""The npm package's command against Node's own start-up, side by side:
many runs of `node -e ""` and of the command on the worked example,
alternating, so that both meet the same machine; prints the median of
each and their ratio, whose target is at most 1.3. A benchmark, not a
test: it checks nothing but that both runs succeed.

  npm_startup.py COMMAND [RUNS]
(COMMAND: the installed pistfit, e.g. build/test-wasm/tests/npm/test-prefix/bin/pistfit
after `ctest --preset test-wasm -L npm` has installed it.)
"""

import shutil
import statistics
import subprocess
import sys
import time


def timed(argv, null):
    start = time.perf_counter()
    subprocess.run(argv, stdout=null, check=True)
    return time.perf_counter() - start


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    command = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) == 3 else 200
    node = shutil.which("node")
    if node is None:
        sys.exit("npm_startup: node is needed and missing")
    node_run = [node, "-e", ""]
    command_run = [command, "-p", "3", "-c", "0.003"]
    # /dev/null opened for writing only: the command takes /dev/null open
    # for reading and writing on standard output (subprocess.DEVNULL) for
    # a closed standard output that Node reopened.
    with open("/dev/null", "wb") as null:
        # A few runs first, so that both start from a warm file cache.
        for _ in range(5):
            timed(node_run, null)
            timed(command_run, null)
        node_times, command_times = [], []
        for _ in range(runs):
            node_times.append(timed(node_run, null))
            command_times.append(timed(command_run, null))
    node_median = statistics.median(node_times)
    command_median = statistics.median(command_times)
    print(f"node -e \"\":       median {node_median * 1000:.2f} ms over {runs} runs")
    print(f"pistfit -p 3 -c 0.003: median {command_median * 1000:.2f} ms over {runs} runs")
    print(f"ratio: {command_median / node_median:.3f} (target at most 1.3)")


if __name__ == "__main__":
    main()
