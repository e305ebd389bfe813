#!/usr/bin/env bash
# Builds the program and its tests with g++ and with clang++, at two
# optimisation levels each, warnings as errors, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
jobs=$(nproc 2>/dev/null || echo 2)

for compiler in g++ clang++; do
	if ! command -v "$compiler" >/dev/null; then
		echo "run_all: $compiler is missing" >&2
		exit 1
	fi
	for level in -O2 -O3; do
		dir="build/test-$compiler$level"
		echo "=== $compiler $level"
		cmake -S . -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
			-DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_CXX_FLAGS_RELEASE="$level -DNDEBUG" \
			-DPISTFIT_WERROR=ON >/dev/null
		cmake --build "$dir" -j "$jobs"
		ctest --test-dir "$dir" -j "$jobs" --output-on-failure
	done
done
