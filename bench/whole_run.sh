#!/usr/bin/env bash
# What one whole run costs, in instructions counted by callgrind over the
# whole process (dynamic loader and C library start-up included): pistfit,
# static (the default build) and dynamic, on typical runs, against /bin/true
# and against a minimal static C program that prints the two report lines
# with printf, all measured here in the same run. Instruction counts do not
# depend on what else the machine is doing.
# Usage: bench/whole_run.sh [STATIC_PROGRAM DYNAMIC_PROGRAM]
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -ge 2 ]; then
	static_program=$1
	dynamic_program=$2
else
	cmake -S . -B build/bench-static -DCMAKE_BUILD_TYPE=Release -DPISTFIT_TESTS=OFF >/dev/null
	cmake --build build/bench-static >/dev/null
	cmake -S . -B build/bench-dynamic -DCMAKE_BUILD_TYPE=Release -DPISTFIT_TESTS=OFF \
		-DPISTFIT_STATIC=OFF >/dev/null
	cmake --build build/bench-dynamic >/dev/null
	static_program=build/bench-static/pistfit
	dynamic_program=build/bench-dynamic/pistfit
fi
command -v valgrind >/dev/null || { echo "whole_run: valgrind is missing" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cat >"$scratch/floor.c" <<'C'
#include <stdio.h>

int main(void)
{
	printf("Piston: %2.4f in., Bore: %2.4f in., Clearance: %2.4f in.\n", 2.998, 3.0, 0.002);
	printf("       (%2.4f mm)      (%2.4f mm)\t        (%2.4f mm)\n", 76.15, 76.2, 0.05);
	return 0;
}
C
cc -O2 -static "$scratch/floor.c" -o "$scratch/floor"

instructions() { # the program's own exit status is not the point here
	{ valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null || true; } |
		sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'
}

true_count=$(instructions /bin/true)
floor_count=$(instructions "$scratch/floor")
printf '%-44s %12s %10s %10s\n' run instructions "x true" "x floor"
row() { # label count
	awk -v label="$1" -v n="$2" -v t="$true_count" -v f="$floor_count" \
		'BEGIN { printf "%-44s %12d %10.3f %10.3f\n", label, n, n / t, n / f }'
}
row /bin/true "$true_count"
row "static C printf of the two lines" "$floor_count"

runs=("-m -b 76.2 -c 0.05" "-p 3 -c 0.003" "-b 4 -p 3.996" "-p 3 -c 0.03125" "-x" "-p 1e308 -c 1e308")
declare -A measured
for kind in static dynamic; do
	program=$static_program
	[ "$kind" = dynamic ] && program=$dynamic_program
	for args in "${runs[@]}"; do
		# shellcheck disable=SC2086 # the arguments are meant to split
		count=$(instructions "$program" $args)
		measured["$kind $args"]=$count
		row "pistfit ($kind) $args" "$count"
	done
done

status=0
check() { # label count limit-factor
	if awk -v n="$2" -v k="$3" -v t="$true_count" 'BEGIN { exit !(n <= k * t) }'; then
		echo "target met: $1 costs at most $3 x /bin/true"
	else
		echo "TARGET MISSED: $1 costs more than $3 x /bin/true"
		status=1
	fi
}
check "static -m -b 76.2 -c 0.05" "${measured[static -m -b 76.2 -c 0.05]}" 0.5
check "dynamic -m -b 76.2 -c 0.05" "${measured[dynamic -m -b 76.2 -c 0.05]}" 1.2
exit $status
