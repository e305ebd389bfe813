# Sourced by the package tests: run_example PROGRAM runs PROGRAM on the
# worked example -m -b 76.2 -c 0.05 and fails, through the caller's fail,
# unless it prints the report and ends with status 0.
run_example() { # program
	local expected out status=0
	expected=$(printf 'Piston: 2.9980 in., Bore: 3.0000 in., Clearance: 0.0020 in.\n       (76.1500 mm)      (76.2000 mm)\t        (0.0500 mm)\nstatus 0')
	out=$("$1" -m -b 76.2 -c 0.05) || status=$?
	[ "$out"$'\n'"status $status" = "$expected" ] || fail "$1 gave: $out (status $status)"
}
