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
#
# Each of these is a stage (all_stages, at the end) that can also run by
# itself, in build folders of its own:
#   run_all.sh [STAGE...]    (no STAGE: all of them, in order)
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

# The Windows program, and a Wine ready to run it.
build_windows() {
	cmake --preset windows -DPISTFIT_WERROR=ON >/dev/null
	cmake --build --preset windows -j "$jobs"
	"$wine" wineboot --init >/dev/null 2>&1
	"$wineserver" -w
}

stage_windows() {
	build_windows
}

stage_cross() {
	for arch in "${architectures[@]}"; do
		echo "--- linux-$arch"
		cmake --preset "linux-$arch" -DPISTFIT_WERROR=ON -DPISTFIT_TESTS=ON >/dev/null
		cmake --build "build/linux-$arch" -j "$jobs"
		run_ctest "build/linux-$arch"
	done
}

# The unit and end-to-end tests; the first build also runs the end-to-end
# tests on the Windows program and on each cross-built program.
stage_native() {
	local targets="windows=$PWD/build/windows/pistfit.exe"
	[ -f build/windows/pistfit.exe ] || build_windows
	for arch in "${architectures[@]}"; do
		[ -f "build/linux-$arch/pistfit" ] || {
			cmake --preset "linux-$arch" -DPISTFIT_WERROR=ON >/dev/null
			cmake --build "build/linux-$arch" -j "$jobs"
		}
		targets+=";$arch=$PWD/build/linux-$arch/pistfit"
	done
	for compiler in g++ clang++; do
		for level in -O2 -O3; do
			local dir="build/test-$compiler$level"
			echo "--- $compiler $level"
			local extra=()
			[ "$compiler$level" = g++-O2 ] && extra=(-DPISTFIT_TARGET_PROGRAMS="$targets")
			configure "$dir" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_CXX_FLAGS_RELEASE="$level -DNDEBUG" \
				"${extra[@]}"
			run_ctest "$dir"
		done
	done
}

stage_wasm() {
	cmake --preset wasm -DPISTFIT_WERROR=ON >/dev/null
	cmake --build --preset wasm -j "$jobs"
	# The module's digits against std::to_chars and the exact reference.
	cmake --build --preset wasm --target wasm_digits_check
	passed=$((passed + 1))
	# The end-to-end table as the page must print it, from a native build.
	cmake -S . -B build/wasm-cases "${generator[@]}" >/dev/null
	cmake --build build/wasm-cases --target e2e_cases_json_file
	# axe-core, at the version the lock file holds, for the accessibility rules.
	npm ci --prefix tests/browser --no-audit --no-fund >/dev/null
	# Debian's python3 has Debian's selenium; the first python3 on PATH may not.
	/usr/bin/python3 tests/browser_test.py build/wasm/site build/wasm-cases/e2e_cases.json \
		build/wasm/screenshot.png tests/browser/node_modules/axe-core/axe.min.js
	passed=$((passed + 1))
}

stage_package() {
	[ -f build/windows/pistfit.exe ] || build_windows
	configure build/package -DPISTFIT_TESTS=OFF
	bash tests/package_test.sh build/package build/windows
	passed=$((passed + 1))
}

stage_debian() {
	bash tests/debian_test.sh
	passed=$((passed + 1))
}

stage_reproducible() {
	bash tests/reproducible_test.sh
	passed=$((passed + 1))
}

stage_bench() {
	configure build/bench -DPISTFIT_TESTS=OFF -DPISTFIT_BENCH=ON
	build/bench/bench/conversions_bench --report-only --benchmark_min_time=0.001 >/dev/null
	# Instruction counts are exact and repeatable, so their targets are
	# checked, on the static program as it is installed and its dynamic twin.
	configure build/package -DPISTFIT_TESTS=OFF
	configure build/package-dynamic -DPISTFIT_TESTS=OFF -DPISTFIT_STATIC=OFF
	bash bench/whole_run.sh build/package build/package-dynamic
	passed=$((passed + 1))
}

stage_sanitize() {
	configure build/test-sanitize -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g" \
		-DPISTFIT_SANITIZE=ON
	run_ctest build/test-sanitize
}

stage_fuzz() {
	configure build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g" \
		-DPISTFIT_TESTS=OFF -DPISTFIT_FUZZ=ON
	for run in read_value:500000 format_value:300000 getopt:200000 program:300000; do
		local target=${run%%:*}
		local runs=${run##*:}
		# The whole program's seeds are made from the end-to-end table.
		local seeds=$PWD/fuzz/corpus/$target
		[ "$target" != program ] || seeds=$PWD/build/fuzz/fuzz/corpus/program
		local scratch log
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
}

all_stages=(windows cross native wasm package debian reproducible bench sanitize fuzz)
stages=("$@")
[ ${#stages[@]} -gt 0 ] || stages=("${all_stages[@]}")
for stage in "${stages[@]}"; do
	if [[ " ${all_stages[*]} " != *" $stage "* ]]; then
		echo "run_all: no stage '$stage'; the stages are ${all_stages[*]}" >&2
		exit 2
	fi
done
for stage in "${stages[@]}"; do
	echo "=== $stage"
	"stage_$stage"
done
echo "run_all: $passed passed, 0 failed"
