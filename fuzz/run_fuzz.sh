#!/usr/bin/env bash
# Runs a fuzz target for a bounded number of runs from its seeds, new
# inputs going to a scratch folder, so that the seeds stay as they are.
# Usage: run_fuzz.sh FUZZER RUNS SEED_FOLDER
set -euo pipefail
fuzzer=$1
runs=$2
seeds=$3
scratch=$(mktemp -d)
log=$(mktemp)
trap 'rm -rf "$scratch" "$log"' EXIT
if ! (cd "$scratch" && "$fuzzer" -runs="$runs" -max_len=4096 -print_final_stats=1 . "$seeds") \
	>"$log" 2>&1; then
	tail -n 60 "$log"
	echo "run_fuzz: $(basename "$fuzzer") failed" >&2
	exit 1
fi
grep -E '^(stat::number_of_executed_units|stat::new_units_added|INFO: seed corpus)' "$log" || true
