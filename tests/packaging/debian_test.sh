#!/usr/bin/env bash
# The Debian package, made the Debian way from a copy of the tree: the
# source checked by lintian; the package built by dpkg-buildpackage (which
# runs the tests), its program's protections checked by hardening-check, and
# the package checked by lintian --pedantic, any error or warning
# failing the run; its autopkgtest run on this machine (the null runner);
# then the package installed, the worked example run, the manual page shown,
# and the package purged, leaving nothing behind. Installing needs root.
set -euo pipefail
cd "$(dirname "$0")/../.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
	echo "debian_test: $*" >&2
	exit 1
}
. tests/packaging/worked_example.sh
. tests/packaging/copy_tree.sh

# The build fails unless debian/changelog is at project()'s version.
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg --print-architecture)

# Lintian and autopkgtest warn that they run as root; that is the point here.
lint() {
	lintian --pedantic -I -E --fail-on error,warning "$@" 2>&1 | grep -v 'running with root privileges'
	return "${PIPESTATUS[0]}"
}

echo "--- source package"
copy_tree "$scratch/source/pistfit-$version"
(cd "$scratch/source" && dpkg-source -b "pistfit-$version" >/dev/null)
lint "$scratch/source/pistfit_$version.dsc" || fail "lintian: the source package has errors or warnings"

echo "--- dpkg-buildpackage -us -uc -b"
copy_tree "$scratch/build/pistfit-$version"
if ! (cd "$scratch/build/pistfit-$version" && dpkg-checkbuilddeps && dpkg-buildpackage -us -uc -b) \
	>"$scratch/build.log" 2>&1; then
	tail -n 60 "$scratch/build.log"
	fail "dpkg-buildpackage failed"
fi
grep -E '^[0-9]+% tests passed' "$scratch/build.log" || fail "the package build ran no tests"
changes="$scratch/build/pistfit_${version}_$arch.changes"
deb="$scratch/build/pistfit_${version}_$arch.deb"

echo "--- the C++ runtime linked in is declared"
runtime=$(dpkg-deb -f "$deb" Built-Using)
[[ "$runtime" =~ ^gcc-[0-9]+\ \(=\ [^\)]+\)$ ]] || fail "Built-Using is '$runtime', not the compiler's source"
echo "Built-Using: $runtime"

echo "--- hardening-check"
# Of its checks, two cannot pass here and are not regressions (see the
# README): no program linked on Debian 12 is marked for control flow
# integrity, and no function of this one has a frame large enough for the
# stack clash probes it looks for. The rest must say yes.
hardening_report=" Position Independent Executable: yes
 Stack protected: yes
 Fortify Source functions: yes (some protected functions found)
 Read-only relocations: yes
 Immediate binding: yes
 Stack clash protection: unknown, no -fstack-clash-protection instructions found
 Control flow integrity: no, not found!
status 1"
if command -v hardening-check >/dev/null; then
	dpkg-deb -x "$deb" "$scratch/unpacked"
	status=0
	report=$(hardening-check "$scratch/unpacked/usr/bin/pistfit" | tail -n +2) || status=$?
	[ "$report"$'\n'"status $status" = "$hardening_report" ] ||
		fail "hardening-check on /usr/bin/pistfit gave, instead of the known report:"$'\n'"$report"$'\n'"status $status"
	echo "$report"
elif [ "${CI:-}" = true ]; then
	fail "hardening-check (package devscripts) is missing"
else
	echo "debian_test: hardening-check (package devscripts) is missing, so the program's protections are not checked"
fi

echo "--- lintian --pedantic"
lint "$changes" || fail "lintian: the package has errors or warnings"
echo "lintian: no tag"

if [ "$(id -u)" != 0 ]; then
	[ "${CI:-}" != true ] || fail "installing the package needs root"
	echo "debian_test: not root, so the package is not installed, tested installed or removed"
	exit 0
fi

echo "--- autopkgtest (null runner)"
if ! autopkgtest "$scratch/source/pistfit-$version" "$deb" -- null >"$scratch/autopkgtest.log" 2>&1; then
	tail -n 60 "$scratch/autopkgtest.log"
	fail "autopkgtest failed"
fi
sed -n '/@@@@ summary/,/^autopkgtest/p' "$scratch/autopkgtest.log" | grep -v '^autopkgtest'

echo "--- installed"
dpkg -i "$deb" >/dev/null
run_example /usr/bin/pistfit
page=$(MANPAGER=cat MANWIDTH=80 man pistfit 2>/dev/null) || fail "man pistfit failed"
grep -q '^EXIT STATUS' <<<"$page" || fail "man pistfit does not show the page"

echo "--- removed"
dpkg --purge pistfit >/dev/null
for f in /usr/bin/pistfit /usr/share/man/man1/pistfit.1.gz /usr/share/doc/pistfit; do
	[ ! -e "$f" ] || fail "$f is left after dpkg --purge"
done
[ "$(dpkg-query -W -f='${db:Status-Status}' pistfit 2>/dev/null || true)" != installed ] ||
	fail "pistfit is still installed"
echo "debian_test: ok"
