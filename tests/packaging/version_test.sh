#!/usr/bin/env bash
# project() holds the version, and nothing may say another: a copy of the
# tree whose debian/changelog, NEWS.md or npm package names another version
# fails its configuration with a line that says which, while the tree as
# it is configures.
set -euo pipefail
cd "$(dirname "$0")/../.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
. tests/packaging/copy_tree.sh

fail() {
	echo "version_test: $*" >&2
	exit 1
}

# Configures a fresh copy after the edit given (sed's, on the file given)
# and checks that it fails saying what is expected, or, with no message,
# that it passes.
configure_after() { # file, sed script, message, preset options...
	local file=$1 edit=$2 message=$3
	shift 3
	rm -rf "$scratch/tree"
	copy_tree "$scratch/tree"
	[ -z "$edit" ] || sed -i "$edit" "$scratch/tree/$file"
	local status=0
	cmake -S "$scratch/tree" -B "$scratch/tree/build" -DPISTFIT_TESTS=OFF "$@" >"$scratch/log" 2>&1 || status=$?
	if [ -z "$message" ]; then
		[ "$status" = 0 ] || { cat "$scratch/log"; fail "the tree as it is does not configure"; }
	else
		[ "$status" != 0 ] || fail "$file at another version configures"
		grep -qF "$message" "$scratch/log" || { cat "$scratch/log"; fail "$file at another version fails without saying '$message'"; }
	fi
	echo "version_test: ${file:-the tree}: ${message:-configures}"
}

configure_after "" "" ""
configure_after debian/changelog '1s/(\([^)]*\))/(9.9.9)/' "debian/changelog is at 9.9.9"
configure_after NEWS.md '0,/^## pistfit [^ ]*/s//## pistfit 9.9.9/' "NEWS.md is at 9.9.9"
configure_after npm/package.json.in 's/"@PROJECT_VERSION@"/"9.9.9"/' \
	"npm/package.json.in gives the package version 9.9.9" \
	--toolchain "$PWD/cmake/wasm32-wasi.cmake"
echo "version_test: ok"
