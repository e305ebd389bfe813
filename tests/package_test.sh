#!/usr/bin/env bash
# Installs the program into a scratch DESTDIR and runs it on a worked
# example, packs the Windows ZIP and checks what it holds, and lints the
# manual page. The Debian package has tests/debian_test.sh.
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

. "$(dirname "$0")/worked_example.sh"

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

echo "--- Windows ZIP"
zip=$(ls "$windows"/pistfit-*-windows-x86_64.zip)
listing=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
[ "$listing" = "LICENSE README.md pistfit.exe pistfit.txt " ] || fail "ZIP holds: $listing"
unzip -p "$zip" pistfit.txt | grep -q 'EXIT STATUS' || fail "the manual in the ZIP is not the page as text"
for text in README.md LICENSE pistfit.txt; do
	lines=$(unzip -p "$zip" "$text" | wc -l)
	crlf=$(unzip -p "$zip" "$text" | grep -c $'\r$' || true)
	[ "$lines" -gt 0 ] && [ "$crlf" = "$lines" ] || fail "$text in the ZIP has $crlf CR LF line ends of $lines"
done

echo "--- Windows program's protections"
exe=$windows/pistfit.exe
characteristics=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n '/^DllCharacteristics/,/^SizeOfStackReserve/p')
for flag in DYNAMIC_BASE NX_COMPAT HIGH_ENTROPY_VA; do
	grep -qw "$flag" <<<"$characteristics" || fail "pistfit.exe is not marked $flag"
done
# The shipped program is stripped; its link map names what went into it.
for symbol in __stack_chk_fail __stack_chk_guard; do
	grep -qE "^ +0x[0-9a-f]+ +$symbol\$" "$windows/pistfit.map" || fail "pistfit.exe has no $symbol: no stack protector"
done
grep -rqF -- '-D_FORTIFY_SOURCE=2' "$windows/build.ninja" "$windows/CMakeFiles" 2>/dev/null ||
	fail "the Windows program is not compiled with fortified calls"
echo "pistfit.exe: stack protector, fortified calls, DYNAMIC_BASE, NX_COMPAT, HIGH_ENTROPY_VA"

echo "--- manual page"
# Whether a page that SEE ALSO names is installed, and indexed, depends on
# the machine, not on this page.
lint=$(mandoc -T lint man/pistfit.1 2>&1 | grep -v -e 'referenced manual not found' -e 'mandoc.db' || true)
[ -z "$lint" ] || fail "mandoc lint: $lint"
warnings=$(groff -mdoc -ww -z man/pistfit.1 2>&1)
[ -z "$warnings" ] || fail "groff: $warnings"
page=$(MANWIDTH=80 man -l man/pistfit.1 2>/dev/null)
for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" EXAMPLES DIAGNOSTICS "SEE ALSO"; do
	grep -q "^$section" <<<"$page" || fail "the rendered page lacks $section"
done
grep -qF 'Error: Enter any 2 of the 3 dimensions!' <<<"$page" || fail "the page lacks the error line"
echo "package_test: ok"
