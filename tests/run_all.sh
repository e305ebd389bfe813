#!/usr/bin/env bash
# Every test: the Windows program cross-built; the program and its unit
# tests cross-built for each architecture of cmake/architectures.txt, the
# unit tests run under qemu-user; the unit and end-to-end tests built with g++
# and with clang++ at -O2 and -O3, the end-to-end runs also made on the
# Windows program under Wine and on each cross-built program under
# qemu-user; the installed tree, the Windows ZIP and the manual page; the
# Debian package built, linted, tested installed and removed; the static
# program, the Windows ZIP, the site and the package built twice from clean
# clones and compared byte for byte; the
# WebAssembly build's digits checked under node and its page tested in
# headless Chromium, axe-core's accessibility rules included; the
# benchmarks built and run briefly, the instruction budget of a whole run
# checked; the tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer; then each fuzz target for a bounded number of
# runs from its seed corpus. Warnings are errors throughout; any failure
# ends the run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tests/install_deps.sh
bash tests/install_deps.sh --check

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
jobs=$(nproc 2>/dev/null || echo 2)

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
mapfile -t architectures < <(grep -v '^#' cmake/architectures.txt | awk '{ print $1 }')
# Every architecture of the table has its preset, and no preset is without one.
presets=$(cmake --list-presets | sed -n 's/^ *"linux-\([^"]*\)".*/\1/p' | sort)
if [ "$presets" != "$(printf '%s\n' "${architectures[@]}" | sort)" ]; then
	echo "run_all: the linux-* presets ($(echo $presets)) differ from cmake/architectures.txt (${architectures[*]})" >&2
	exit 1
fi

# A quiet Wine in a prefix of its own, gone when the run ends.
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
WINEPREFIX=$(mktemp -d)
cleanup() {
	"$wineserver" -k 2>/dev/null || true
	rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

passed=0
run_ctest() { # build directory
	local log
	log=$(mktemp)
	ctest --test-dir "$1" -j "$jobs" --output-on-failure --no-tests=error 2>&1 | tee "$log"
	local count
	count=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$log")
	if [ -z "$count" ]; then
		echo "run_all: no test count from $1" >&2
		exit 1
	fi
	passed=$((passed + count))
	rm -f "$log"
}

configure() { # directory, cmake options...
	local dir=$1
	shift
	cmake -S . -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DPISTFIT_WERROR=ON "$@" >/dev/null
	cmake --build "$dir" -j "$jobs"
}

echo "=== Windows program"
cmake --preset windows -DPISTFIT_WERROR=ON >/dev/null
cmake --build --preset windows -j "$jobs"
"$wine" wineboot --init >/dev/null 2>&1
"$wineserver" -w

targets="windows=$PWD/build/windows/pistfit.exe"
for arch in "${architectures[@]}"; do
	echo "=== cross build and unit tests: linux-$arch"
	cmake --preset "linux-$arch" -DPISTFIT_WERROR=ON -DPISTFIT_TESTS=ON >/dev/null
	cmake --build "build/linux-$arch" -j "$jobs"
	run_ctest "build/linux-$arch"
	targets+=";$arch=$PWD/build/linux-$arch/pistfit"
done

for compiler in g++ clang++; do
	for level in -O2 -O3; do
		dir="build/test-$compiler$level"
		echo "=== tests: $compiler $level"
		extra=()
		# The other builds' end-to-end runs need making once only.
		[ "$compiler$level" = g++-O2 ] && extra=(-DPISTFIT_TARGET_PROGRAMS="$targets")
		configure "$dir" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_CXX_FLAGS_RELEASE="$level -DNDEBUG" \
			"${extra[@]}"
		run_ctest "$dir"
	done
done

echo "=== the page, as WebAssembly, in headless Chromium"
cmake --preset wasm -DPISTFIT_WERROR=ON >/dev/null
cmake --build --preset wasm -j "$jobs"
# The module's digits against std::to_chars and the exact reference.
cmake --build --preset wasm --target wasm_digits_check
passed=$((passed + 1))
cp build/test-g++-O2/e2e_cases.json build/wasm/cases.json
# axe-core, at the version the lock file holds, for the accessibility rules.
npm ci --prefix tests/browser --no-audit --no-fund >/dev/null
# Debian's python3 has Debian's selenium; the first python3 on PATH may not.
/usr/bin/python3 tests/browser_test.py build/wasm/site build/wasm/cases.json build/wasm/screenshot.png \
	tests/browser/node_modules/axe-core/axe.min.js
passed=$((passed + 1))

echo "=== install, Windows ZIP and manual page"
configure build/package -DPISTFIT_TESTS=OFF
bash tests/package_test.sh build/package build/windows
passed=$((passed + 1))

echo "=== Debian package"
bash tests/debian_test.sh
passed=$((passed + 1))

echo "=== what ships, built twice and compared"
bash tests/reproducible_test.sh
passed=$((passed + 1))

echo "=== benchmarks"
configure build/bench -DPISTFIT_TESTS=OFF -DPISTFIT_BENCH=ON
build/bench/bench/conversions_bench --report-only --benchmark_min_time=0.001 >/dev/null
# Instruction counts are exact and repeatable, so their targets are checked,
# on the static program packaged above and its dynamic twin.
configure build/package-dynamic -DPISTFIT_TESTS=OFF -DPISTFIT_STATIC=OFF
bash bench/whole_run.sh build/package build/package-dynamic
passed=$((passed + 1))

echo "=== tests: clang++ with AddressSanitizer and UndefinedBehaviorSanitizer"
configure build/test-sanitize -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g" \
	-DPISTFIT_SANITIZE=ON
run_ctest build/test-sanitize

echo "=== fuzzing"
configure build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g" \
	-DPISTFIT_TESTS=OFF -DPISTFIT_FUZZ=ON
for run in read_value:500000 format_value:300000 getopt:200000 program:300000; do
	target=${run%%:*}
	runs=${run##*:}
	# The whole program's seeds are made from the end-to-end table.
	seeds=$PWD/fuzz/corpus/$target
	[ "$target" != program ] || seeds=$PWD/build/fuzz/fuzz/corpus/program
	scratch=$(mktemp -d)
	log=$(mktemp)
	# New inputs go to the scratch folder; the committed seeds stay as they are.
	if ! (cd "$scratch" && "$OLDPWD/build/fuzz/fuzz/${target}_fuzz" -runs="$runs" \
		-max_len=4096 -print_final_stats=1 . "$seeds") >"$log" 2>&1; then
		tail -n 60 "$log"
		echo "run_all: fuzz target $target failed" >&2
		exit 1
	fi
	grep -E '^(stat::number_of_executed_units|stat::new_units_added|INFO: seed corpus)' "$log" || true
	rm -rf "$scratch" "$log"
	echo "fuzz: $target ok ($runs runs)"
	passed=$((passed + 1))
done
echo "run_all: $passed passed, 0 failed"
