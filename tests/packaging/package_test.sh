#!/usr/bin/env bash
# What ships but the Debian package (which has debian_test.sh), one check a
# run:
#   package_test.sh installed-tree NATIVE_BUILD_DIR  the program installed
#       into a scratch DESTDIR, run on a worked example
#   package_test.sh manual-page                     the manual page linted
#       and shown
#   package_test.sh windows-zip WINDOWS_BUILD_DIR   what the Windows ZIP holds
#   package_test.sh windows-protections WINDOWS_BUILD_DIR  how pistfit.exe is
#       hardened
set -euo pipefail
cd "$(dirname "$0")/../.."
check=${1:?usage: package_test.sh CHECK [BUILD_DIR]}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
		echo "package_test: $*" >&2
		exit 1
}

. tests/packaging/worked_example.sh

installed_tree() { # native build
	local native=$1
	DESTDIR="$scratch/destdir" cmake --install "$native" --prefix /opt/pistfit >/dev/null
	for f in bin/pistfit share/man/man1/pistfit.1 share/doc/pistfit/README.md share/doc/pistfit/LICENSE; do
		[ -f "$scratch/destdir/opt/pistfit/$f" ] || fail "installed tree lacks $f"
	done
	[ -x "$scratch/destdir/opt/pistfit/bin/pistfit" ] || fail "installed program is not executable"
	left=$(cd "$scratch/destdir" && find . -type f | sort | tr '\n' ' ')
	[ "$left" = "./opt/pistfit/bin/pistfit ./opt/pistfit/share/doc/pistfit/LICENSE ./opt/pistfit/share/doc/pistfit/README.md ./opt/pistfit/share/man/man1/pistfit.1 " ] ||
		fail "unexpected installed files: $left"
	run_example "$scratch/destdir/opt/pistfit/bin/pistfit"
}

windows_zip() { # Windows build
	local windows=$1 zip
	zip=$(ls "$windows"/pistfit-*-windows-x86_64.zip)
	listing=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
	[ "$listing" = "LICENSE README.md pistfit.exe pistfit.txt " ] || fail "ZIP holds: $listing"
	unzip -p "$zip" pistfit.txt | grep -q 'EXIT STATUS' || fail "the manual in the ZIP is not the page as text"
	for text in README.md LICENSE pistfit.txt; do
		lines=$(unzip -p "$zip" "$text" | wc -l)
		crlf=$(unzip -p "$zip" "$text" | grep -c $'\r$' || true)
		[ "$lines" -gt 0 ] && [ "$crlf" = "$lines" ] || fail "$text in the ZIP has $crlf CR LF line ends of $lines"
	done
}

windows_protections() { # Windows build
	local windows=$1 exe characteristics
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
}

manual_page() {
	local lint warnings page section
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
}

case $check in
installed-tree) installed_tree "${2:?the native build folder}" ;;
manual-page) manual_page ;;
windows-zip) windows_zip "${2:?the Windows build folder}" ;;
windows-protections) windows_protections "${2:?the Windows build folder}" ;;
*) fail "no check '$check'" ;;
esac
echo "package_test: $check ok"
