#!/usr/bin/env bash
# Installs the program into a scratch DESTDIR, builds the Debian package and
# the Windows ZIP, checks what they hold, runs the installed program on a
# worked example, and lints the manual page.
# Usage: package_test.sh NATIVE_BUILD_DIR WINDOWS_BUILD_DIR
set -euo pipefail
native=$1
windows=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
	echo "package_test: $*" >&2
	exit 1
}

expected=$(printf 'Piston: 2.9980 in., Bore: 3.0000 in., Clearance: 0.0020 in.\n       (76.1500 mm)      (76.2000 mm)\t        (0.0500 mm)\nstatus 0')
run_example() { # program
	local out status=0
	out=$("$1" -m -b 76.2 -c 0.05) || status=$?
	[ "$out"$'\n'"status $status" = "$expected" ] || fail "$1 gave: $out (status $status)"
}

echo "--- install into a DESTDIR"
DESTDIR="$scratch/destdir" cmake --install "$native" --prefix /opt/pistfit >/dev/null
for f in bin/pistfit share/man/man1/pistfit.1 share/doc/pistfit/README.md share/doc/pistfit/LICENSE; do
	[ -f "$scratch/destdir/opt/pistfit/$f" ] || fail "installed tree lacks $f"
done
[ -x "$scratch/destdir/opt/pistfit/bin/pistfit" ] || fail "installed program is not executable"
left=$(cd "$scratch/destdir" && find . -type f | sort | tr '\n' ' ')
[ "$left" = "./opt/pistfit/bin/pistfit ./opt/pistfit/share/doc/pistfit/LICENSE ./opt/pistfit/share/doc/pistfit/README.md ./opt/pistfit/share/man/man1/pistfit.1 " ] ||
	fail "unexpected installed files: $left"
run_example "$scratch/destdir/opt/pistfit/bin/pistfit"

echo "--- Debian package"
rm -f "$native"/pistfit_*.deb
(cd "$native" && cpack -G DEB >/dev/null)
deb=$(ls "$native"/pistfit_*_*.deb)
version=$(sed -n 's/^project(pistfit VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
fields=("Package: pistfit" "Version: $version" "Section: utils")
# Dependencies are computed for a dynamic program; a static one has none.
readelf -d "$native/pistfit" 2>/dev/null | grep -q NEEDED && fields+=("Depends: libc6")
for field in "${fields[@]}"; do
	dpkg-deb -f "$deb" | grep -q "^$field" || fail "package lacks '$field'"
done
dpkg-deb -f "$deb" Description | grep -q 'piston' || fail "package has no real description"
dpkg-deb -x "$deb" "$scratch/deb"
for f in usr/bin/pistfit usr/share/man/man1/pistfit.1 usr/share/doc/pistfit/README.md usr/share/doc/pistfit/LICENSE; do
	[ -f "$scratch/deb/$f" ] || fail "package lacks $f"
done
run_example "$scratch/deb/usr/bin/pistfit"
if [ "${CI:-}" = true ] && [ "$(id -u)" = 0 ]; then
	dpkg -i "$deb" >/dev/null
	run_example /usr/bin/pistfit
	dpkg -r pistfit >/dev/null
fi

echo "--- Windows ZIP"
rm -f "$windows"/pistfit-*.zip
(cd "$windows" && cpack -G ZIP >/dev/null)
zip=$(ls "$windows"/pistfit-*-windows-x86_64.zip)
listing=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
[ "$listing" = "LICENSE README.md pistfit.exe pistfit.txt " ] || fail "ZIP holds: $listing"
unzip -p "$zip" pistfit.txt | grep -q 'EXIT STATUS' || fail "the manual in the ZIP is not the page as text"

echo "--- manual page"
lint=$(mandoc -T lint man/pistfit.1 2>&1) || fail "mandoc lint: $lint"
[ -z "$lint" ] || fail "mandoc lint: $lint"
warnings=$(groff -mdoc -ww -z man/pistfit.1 2>&1)
[ -z "$warnings" ] || fail "groff: $warnings"
page=$(MANWIDTH=80 man -l man/pistfit.1 2>/dev/null)
for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" EXAMPLES DIAGNOSTICS; do
	grep -q "^$section" <<<"$page" || fail "the rendered page lacks $section"
done
grep -qF 'Error: Enter any 2 of the 3 dimensions!' <<<"$page" || fail "the page lacks the error line"
echo "package_test: ok"
