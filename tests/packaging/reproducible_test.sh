#!/usr/bin/env bash
# What ships comes out the same bytes from any clean clone: the statically
# linked program, the Windows program and its ZIP, the web site and the
# Debian package are built twice from clean clones of HEAD, the second in
# another folder, time zone, locale and umask and three days later, and
# compared byte for byte; diffoscope shows any difference. The cross builds
# take the native build's flags and are not built again here.
set -euo pipefail
cd "$(dirname "$0")/../.."
top=$PWD
if [ "${1:-}" != --build ]; then
	scratch=$(mktemp -d)
	trap 'rm -rf "$scratch"' EXIT
fi

fail() {
	echo "reproducible_test: $*" >&2
	exit 1
}

# The artifacts, as paths inside a clone.
artifacts() {
	echo build/native/pistfit build/windows/pistfit.exe build/windows/pistfit-*-windows-x86_64.zip
	(cd build/wasm/site && ls | sed 's|^|build/wasm/site/|')
	ls ../pistfit_*.deb | sed 's|^\.\./|../|'
}

# One build from a clean clone, into the folder given, with its list of
# artifacts beside it; run as a process of its own, so that the second can
# run three days later under faketime.
if [ "${1:-}" = --build ]; then
	folder=$2
	git clone -q "$top" "$folder/pistfit"
	cd "$folder/pistfit"
	{
		cmake -S . -B build/native -DPISTFIT_TESTS=OFF
		cmake --build build/native
		cmake --preset windows
		cmake --build --preset windows
		cmake --preset wasm
		cmake --build --preset wasm
		DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -us -uc -b
	} >"$folder/build.log" 2>&1 || { tail -n 40 "$folder/build.log"; fail "the build in $folder failed"; }
	artifacts >"$folder/artifacts"
	exit 0
fi

echo "--- first build"
(umask 022 && TZ=UTC LC_ALL=C bash "$0" --build "$scratch/a")
echo "--- second build: another folder, time zone, locale and umask, three days later"
mkdir -p "$scratch/b/deeper/folder"
# faketime moves the clock; files keep the times they were given, as they
# would on a later day (NO_FAKE_STAT).
(umask 077 && TZ=Pacific/Chatham LC_ALL=C.UTF-8 NO_FAKE_STAT=1 faketime -f +3d \
	bash "$0" --build "$scratch/b/deeper/folder")

cmp -s "$scratch/a/artifacts" "$scratch/b/deeper/folder/artifacts" ||
	fail "the builds made different files: $(diff "$scratch/a/artifacts" "$scratch/b/deeper/folder/artifacts" | tr '\n' ' ')"
differ=0
while read -r artifact; do
	first=$scratch/a/pistfit/$artifact
	second=$scratch/b/deeper/folder/pistfit/$artifact
	if cmp -s "$first" "$second"; then
		printf '%s  %s\n' "$(sha256sum <"$first" | cut -d' ' -f1)" "$(basename "$artifact")"
	else
		echo "DIFFERENT: $artifact"
		diffoscope --text - "$first" "$second" | head -n 80 || true
		differ=1
	fi
done < <(tr ' ' '\n' <"$scratch/a/artifacts" | grep .)
[ "$differ" = 0 ] || fail "artifacts differ between the two builds"
echo "reproducible_test: ok"
