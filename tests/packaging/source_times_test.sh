#!/usr/bin/env bash
# What the time of the sources (SOURCE_DATE_EPOCH) means to what ships, for
# 0, for none (the date of the latest entry of debian/changelog) and for a
# time long after the build. For each, the Debian packages (the program's
# and its debug symbols') are built twice from copies of the tree and must
# come out the same bytes, with that time on every ar member, control file
# and file; and each entry of the Windows ZIP must have the same time, or
# 1980-01-01 00:00:00 where that is earlier, the first a ZIP can hold. A time
# after the last a ZIP can hold fails its build with the line that says so,
# leaving no part of it.
set -euo pipefail
cd "$(dirname "$0")/../.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
	echo "source_times_test: $*" >&2
	exit 1
}
. tests/packaging/copy_tree.sh

version=$(dpkg-parsechangelog -S Version)
changelog_time=$(dpkg-parsechangelog -S Timestamp)
arch=$(dpkg --print-architecture)

# The time given (or "none"), the time it gives the packages' files and the
# ZIP's entries, in seconds since 1970 (a ZIP's come in steps of two).
cases=(
	"0 0 315532800"
	"none $changelog_time $((changelog_time - changelog_time % 2))"
	"4102444800 4102444800 4102444800"
)

# The Debian packages built from a copy of the tree into the folder given.
# dpkg-buildpackage takes a time of 0 for none and puts the changelog's date
# in its place, so that 0 goes past it to debian/rules.
build_debs() { # folder time
	local folder=$1 time=$2
	copy_tree "$folder/pistfit-$version"
	if ! (
		cd "$folder/pistfit-$version"
		export DEB_BUILD_OPTIONS=nocheck
		case $time in
		none) env -u SOURCE_DATE_EPOCH dpkg-buildpackage -us -uc -b ;;
		0) SOURCE_DATE_EPOCH=0 dpkg-buildpackage -us -uc -b --rules-file='env SOURCE_DATE_EPOCH=0 debian/rules' ;;
		*) SOURCE_DATE_EPOCH=$time dpkg-buildpackage -us -uc -b ;;
		esac
	) >"$folder/build.log" 2>&1; then
		tail -n 40 "$folder/build.log"
		fail "the packages with SOURCE_DATE_EPOCH $time failed to build in $folder"
	fi
}

# Every time a Debian package holds, one a line with what has it: the ar
# members', then those of the control files and of the files.
deb_times() { # package
	python3 - "$1" <<'PY'
import sys
with open(sys.argv[1], "rb") as f:
    data = f.read()
pos = len(b"!<arch>\n")
while pos < len(data):
    header = data[pos:pos + 60]
    size = int(header[48:58])
    print(int(header[16:28]), header[:16].decode().strip())
    pos += 60 + size + size % 2
PY
	dpkg-deb --ctrl-tarfile "$1" | tar_times control.tar
	dpkg-deb --fsys-tarfile "$1" | tar_times data.tar
}
tar_times() { # name
	python3 -c 'import sys, tarfile
for member in tarfile.open(fileobj=sys.stdin.buffer, mode="r|"):
    print(member.mtime, sys.argv[1] + ":" + member.name)' "$1"
}

# The ZIP made again by the Windows build with the time given, its entries'
# times in seconds since 1970, one a line.
windows=$scratch/windows
zip_times() { # time
	if [ "$1" = none ]; then
		env -u SOURCE_DATE_EPOCH cmake --preset windows -B "$windows" >/dev/null
	else
		SOURCE_DATE_EPOCH=$1 cmake --preset windows -B "$windows" >/dev/null
	fi
	cmake --build "$windows" --target windows_zip >"$windows/zip.log" 2>&1 ||
		{ cat "$windows/zip.log"; fail "the ZIP with SOURCE_DATE_EPOCH $1 failed to build"; }
	python3 -c 'import calendar, sys, zipfile
for entry in zipfile.ZipFile(sys.argv[1]).infolist():
    print(calendar.timegm(entry.date_time + (0, 0, 0)), entry.filename)' "$windows/pistfit-$version-windows-x86_64.zip"
}

for case in "${cases[@]}"; do
	read -r time deb_time zip_time <<<"$case"
	echo "--- SOURCE_DATE_EPOCH $time: the packages' time $(date -u -d "@$deb_time" '+%F %T'), the ZIP's $(date -u -d "@$zip_time" '+%F %T')"
	build_debs "$scratch/$time/first" "$time"
	build_debs "$scratch/$time/second" "$time"
	for package in pistfit pistfit-dbgsym; do
		deb=${package}_${version}_$arch.deb
		first=$scratch/$time/first/$deb
		second=$scratch/$time/second/$deb
		cmp -s "$first" "$second" || {
			diffoscope --text - "$first" "$second" | head -n 60 || true
			fail "$deb differs between two builds with SOURCE_DATE_EPOCH $time"
		}
		other=$(deb_times "$first" | awk -v t="$deb_time" '$1 != t')
		[ -z "$other" ] || fail "$deb with SOURCE_DATE_EPOCH $time holds times other than $deb_time: $other"
		echo "$(sha256sum <"$first" | cut -d' ' -f1)  $deb, twice, every time $deb_time"
	done
	other=$(zip_times "$time" | awk -v t="$zip_time" '$1 != t')
	[ -z "$other" ] || fail "the ZIP with SOURCE_DATE_EPOCH $time holds times other than $zip_time: $other"
	echo "the ZIP: every time $zip_time"
done

echo "--- SOURCE_DATE_EPOCH 4354819200 (2108-01-01), after the last date a ZIP can hold"
expected="make_zip.py: the time 4354819200 (2108-01-01 00:00:00 UTC) is after the last a ZIP can hold: its dates run from 1980-01-01 00:00:00 to 2107-12-31 23:59:58"
rm "$windows/pistfit-$version-windows-x86_64.zip"
SOURCE_DATE_EPOCH=4354819200 cmake --preset windows -B "$windows" >/dev/null
! cmake --build "$windows" --target windows_zip >"$windows/zip.log" 2>&1 ||
	fail "the ZIP was built with a time after 2107"
grep -qxF "$expected" "$windows/zip.log" || { cat "$windows/zip.log"; fail "the build did not say: $expected"; }
left=$(cd "$windows" && ls pistfit-*.zip* 2>/dev/null || true)
[ -z "$left" ] || fail "the failed ZIP left $left"
echo "$expected"
echo "source_times_test: ok"
