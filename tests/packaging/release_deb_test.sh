#!/usr/bin/env bash
# One Debian package of the release, as it ships: lintian --pedantic finds
# no tag at all; its fields name the package, the version, the
# architecture and the source of the C++ runtime linked into it, that of
# the architecture's own compiler (a cross compiler's for another); its files are the program, its manual page and its
# documents, each where Debian puts it, the manual page the sources' own;
# and it is unpacked with dpkg-deb -x into the folder given, for the
# end-to-end tests that run its /usr/bin/pistfit.
#   release_deb_test.sh DEB ARCH VERSION UNPACKED SOURCES
set -euo pipefail
deb=$1 arch=$2 version=$3 unpacked=$4 sources=$5

fail() {
	echo "release_deb_test: $(basename "$deb"): $*" >&2
	exit 1
}

# Lintian warns that it runs as root, which is no tag of the package's.
tags=$(lintian --pedantic -I -E "$deb" 2>&1 | grep -v 'running with root privileges') || true
[ -z "$tags" ] || fail "lintian gives tags:"$'\n'"$tags"
echo "lintian --pedantic: no tag"

# The runtime as installed here, found from the architecture's compiler.
runtime=$("$(dpkg-architecture -a "$arch" -qDEB_HOST_GNU_TYPE 2>/dev/null)-g++" -print-file-name=libstdc++.a) || fail "the compiler for $arch names no runtime"
runtime_package=$(dpkg -S "$runtime" | cut -d: -f1) || fail "no package holds $runtime"
built_using=$(dpkg-query -W -f='${source:Package} (= ${source:Version})' "$runtime_package")
for field in "Package pistfit" "Version $version" "Architecture $arch" "Built-Using $built_using"; do
	value=$(dpkg-deb -f "$deb" "${field%% *}")
	[ "$value" = "${field#* }" ] || fail "${field%% *} is '$value', not '${field#* }'"
done

files=$(dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }')
expected="drwxr-xr-x root/root ./
drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/bin/
-rwxr-xr-x root/root ./usr/bin/pistfit
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/pistfit/
-rw-r--r-- root/root ./usr/share/doc/pistfit/README.md.gz
-rw-r--r-- root/root ./usr/share/doc/pistfit/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/pistfit/copyright
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man1/
-rw-r--r-- root/root ./usr/share/man/man1/pistfit.1.gz"
[ "$files" = "$expected" ] || fail "its files differ from the expected:"$'\n'"$(diff <(echo "$expected") <(echo "$files"))"

rm -rf "$unpacked"
mkdir -p "$(dirname "$unpacked")"
dpkg-deb -x "$deb" "$unpacked"
zcat "$unpacked/usr/share/man/man1/pistfit.1.gz" | cmp -s - "$sources/man/pistfit.1" ||
	fail "its manual page is not the sources' man/pistfit.1"
page=$(MANWIDTH=80 man -l "$unpacked/usr/share/man/man1/pistfit.1.gz" 2>&1) || fail "man -l failed: $page"
grep -q '^EXIT STATUS' <<<"$page" || fail "man -l does not show the page's EXIT STATUS"
zcat "$unpacked/usr/share/doc/pistfit/README.md.gz" | cmp -s - "$sources/README.md" ||
	fail "its README is not the sources' README.md"
echo "release_deb_test: $(basename "$deb"): ok"
