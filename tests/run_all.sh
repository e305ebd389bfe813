#!/usr/bin/env bash
# Every check, as CTest tests of the builds that own them: each workflow
# preset of CMakePresets.json, in the order that file lists them, from a
# fresh configuration (`cmake --workflow --preset NAME --fresh`), each in
# build/NAME. What they are: the unit and end-to-end tests built with g++
# and clang++ at -O2 and -O3; the Windows program cross-built, its
# end-to-end runs under Wine and its ZIP; for each architecture of
# cmake/architectures.txt, the program and its unit tests cross-built and
# run under qemu-user, with the end-to-end runs on it; the WebAssembly
# module's digits under node and the page's tests in headless Chromium and
# node; the installed tree and the manual page; the Debian package built,
# linted, tested installed and removed; the release into dist/ and its
# tests; the release built twice from clean clones and compared byte for
# byte; the benchmarks briefly and the
# instruction budget of a whole run; the tests again under AddressSanitizer
# and UndefinedBehaviorSanitizer; then each fuzz target for a bounded number
# of runs from its seeds. Warnings are errors throughout.
#
#   run_all.sh [WORKFLOW...]   installs what is missing, runs the workflows
#                              (no WORKFLOW: all of them, in order), and
#                              ends with CTest's count of passes and failures
#   run_all.sh --list          lists the workflows, installing nothing
#
# Any part runs by itself too: `cmake --workflow --preset NAME`, then
# `ctest --preset NAME -L LABEL` or `-R NAME`.
set -euo pipefail
cd "$(dirname "$0")/.."

# The names of the presets of one kind, as cmake lists them: in the order of
# CMakePresets.json, one to a line, each quoted and perhaps followed by its
# display name.
preset_names() { # kind
	cmake --list-presets="$1" | sed -n 's/^ *"\([^"]*\)".*/\1/p'
}

# Naming the workflows takes cmake, which a bare machine gets with the rest
# of what the build needs; --list installs nothing.
if ! command -v cmake >/dev/null; then
	if [ "${1:-}" = --list ]; then
		echo "run_all: listing the workflows takes cmake (package cmake)" >&2
		exit 1
	fi
	bash tests/install_deps.sh build
fi
mapfile -t workflows < <(preset_names workflow)
if [ ${#workflows[@]} -eq 0 ]; then
	echo "run_all: no workflow presets found in CMakePresets.json" >&2
	exit 1
fi
if [ "${1:-}" = --list ]; then
	printf '%s\n' "${workflows[@]}"
	exit 0
fi
chosen=("$@")
[ ${#chosen[@]} -gt 0 ] || chosen=("${workflows[@]}")
for workflow in "${chosen[@]}"; do
	if [[ " ${workflows[*]} " != *" $workflow "* ]]; then
		echo "run_all: no workflow '$workflow'; the workflows are ${workflows[*]}" >&2
		exit 2
	fi
done

bash tests/install_deps.sh
bash tests/install_deps.sh --check

# Each architecture of the table has its presets, and no preset is without one.
table=$(grep -v '^#' cmake/architectures.txt | awk '{ print $1 }' | sort)
for kind in configure workflow; do
	prefix=test-
	[ "$kind" = configure ] && prefix=linux-
	presets=$(preset_names $kind | sed -n "s/^$prefix//p" | sort)
	if [ "$kind" = workflow ]; then
		presets=$(comm -12 <(echo "$presets") <(echo "$table"))
	fi
	if [ "$presets" != "$table" ]; then
		echo "run_all: the $prefix* $kind presets ($(echo $presets)) differ from cmake/architectures.txt ($(echo $table))" >&2
		exit 1
	fi
done

jobs=$(nproc 2>/dev/null || echo 2)
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs CTEST_PARALLEL_LEVEL=$jobs

# The counts of a build's JUnit file, which CTest writes (see the test
# presets): attribute NAME of its testsuite.
junit_count() { # file, attribute
	sed -n "s/^[[:space:]]*$2=\"\\([0-9]*\\)\".*/\\1/p" "$1" | head -n 1
}

passed=0
failed=0
skipped=0
unfinished=()
for workflow in "${chosen[@]}"; do
	echo "=== $workflow"
	junit=build/$workflow/junit.xml
	rm -f "$junit"
	status=0
	cmake --workflow --preset "$workflow" --fresh || status=$?
	if [ ! -f "$junit" ]; then
		# Its configuration or build failed: no test ran to count.
		echo "run_all: $workflow ended (status $status) before its tests" >&2
		unfinished+=("$workflow")
		continue
	fi
	tests=$(junit_count "$junit" tests)
	failures=$(junit_count "$junit" failures)
	skips=$(junit_count "$junit" skipped)
	passed=$((passed + tests - failures - skips))
	failed=$((failed + failures))
	skipped=$((skipped + skips))
	echo "run_all: $workflow: $((tests - failures - skips)) passed, $failures failed, $skips skipped"
done

[ ${#unfinished[@]} -eq 0 ] || echo "run_all: not built, so not tested: ${unfinished[*]}"
echo "run_all: $skipped skipped, each for the reason its output gives"
echo "run_all: $passed passed, $failed failed"
[ "$failed" = 0 ] && [ ${#unfinished[@]} -eq 0 ]
