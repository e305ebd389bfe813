#!/usr/bin/env bash
# dist/ as the release leaves it: exactly the files a release has, worked
# out here from cmake/architectures.txt (a Debian package for this machine
# and each release architecture, a static program for this machine and
# every architecture, the Windows ZIP, the npm package, the site's ZIP and
# the source tarball) and SHA256SUMS; SHA256SUMS lists each of them once,
# in order, and every sum holds; the npm package is at the version; the
# site's ZIP holds the site as built, .gz files and all, and its README;
# the source tarball holds the commit's files, each with the time of the
# sources, under pistfit-VERSION/, in order of name folder by folder, with
# modes 644 and 755, the same bytes when RELEASE_SH makes it from an export
# under another umask; the static program's tarball is the same bytes when
# made in a build tree that an earlier build left with a setting of its
# own; SHA256SUMS is the same bytes when the dist step runs under a locale
# that collates otherwise; and a step of RELEASE_SH that fails shows the end of
# its log and says which step failed and where its log is. EXPORT is the
# commit's tree that the release was built from; run from the source tree's
# clone.
#   dist_test.sh DIST VERSION EPOCH COMMIT_FILE EXPORT SITE RELEASE_SH
set -euo pipefail
dist=$1 version=$2 epoch=$3 commit=$4 export=$5 site=$6 release_sh=$7
table=$(grep -v '^#' "$export/cmake/architectures.txt")
names=$({
	echo "pistfit_${version}_amd64.deb"
	awk -v v="$version" '$6 == "release" { print "pistfit_" v "_" $1 ".deb" }' <<<"$table"
	echo "pistfit-$version-linux-amd64.tar.gz"
	awk -v v="$version" '{ print "pistfit-" v "-linux-" $1 ".tar.gz" }' <<<"$table"
	echo "pistfit-$version-windows-x86_64.zip"
	echo "pistfit-$version.tgz"
	echo "pistfit-site-$version.zip"
	echo "pistfit-$version.tar.gz"
} | LC_ALL=C sort)

fail() {
	echo "dist_test: $*" >&2
	exit 1
}

found=$(cd "$dist" && LC_ALL=C ls -A)
[ "$found" = "$(printf '%s\nSHA256SUMS' "$names" | LC_ALL=C sort)" ] ||
	fail "dist/ holds:"$'\n'"$found"$'\n'"not the release's files:"$'\n'"$names"
listed=$(sed 's/^[0-9a-f]\{64\}  //' "$dist/SHA256SUMS")
[ "$listed" = "$names" ] || fail "SHA256SUMS lists:"$'\n'"$listed"
(cd "$dist" && sha256sum --check --strict --quiet SHA256SUMS) || fail "a sum of SHA256SUMS does not hold"

npm_version=$(tar -xzOf "$dist/pistfit-$version.tgz" package/package.json |
	python3 -c 'import json, sys; print(json.load(sys.stdin)["version"])')
[ "$npm_version" = "$version" ] || fail "the npm package is at $npm_version, not $version"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
unzip -q "$dist/pistfit-site-$version.zip" -d "$scratch/site"
site_files=$( (cd "$site" && LC_ALL=C ls; echo README.md) | LC_ALL=C sort)
[ "$(cd "$scratch/site" && LC_ALL=C ls | LC_ALL=C sort)" = "$site_files" ] ||
	fail "the site's ZIP holds $(cd "$scratch/site" && echo *), not the site as built and README.md"
for file in $site_files; do
	built=$site/$file
	[ "$file" != README.md ] || built=$export/web/site/SERVING.md
	cmp -s "$scratch/site/$file" "$built" || fail "the site's ZIP has another $file than $built"
done
for file in $site_files; do
	case $file in *.gz) zcat "$scratch/site/$file" | cmp -s - "$scratch/site/${file%.gz}" ||
		fail "the site's $file is not ${file%.gz} compressed" ;;
	esac
done

members=$(tar -tzvf "$dist/pistfit-$version.tar.gz" --numeric-owner --full-time --utc)
commit_files=$(git ls-tree -r --name-only "$(cat "$commit")" | sed "s|^|pistfit-$version/|" | LC_ALL=C sort)
tarball_files=$(awk '$1 !~ /^d/ { print $6 }' <<<"$members" | LC_ALL=C sort)
[ "$tarball_files" = "$commit_files" ] ||
	fail "the source tarball's files differ from the commit's:"$'\n'"$(diff <(echo "$commit_files") <(echo "$tarball_files") | head -n 20)"
when=$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
others=$(awk -v when="$when" '$2 != "0/0" || $4 " " $5 != when' <<<"$members")
[ -z "$others" ] || fail "members of the source tarball not owned by 0/0 at $when:"$'\n'"$(head -n 5 <<<"$others")"
# The order that makes the bytes independent of the order a file system
# lists a folder in: each folder's entries by name, each folder followed by
# its contents. Sorted with "/" below every other character, whole names
# come out in that order.
order=$(awk '{ print $6 }' <<<"$members" | sed 's|/$||')
sorted=$(tr '/' '\001' <<<"$order" | LC_ALL=C sort | tr '\001' '/')
[ "$order" = "$sorted" ] ||
	fail "the source tarball's members are not in order of name (found | sorted):"$'\n'"$(diff -y -W 150 --suppress-common-lines <(echo "$order") <(echo "$sorted") | head -n 10)"

# Each member's mode and name: 755 for the folders and for the files the
# commit marks executable, 644 for the rest, whatever the umask of the
# export. The release's own export keeps the modes git archive gives when
# extracted by root, and those of the umask otherwise; so the source step
# runs here again on exports whose umask leaves files group-writable (002)
# and readable by their owner alone (077), extracted as a user would.
expected_modes=$({
	echo "drwxr-xr-x pistfit-$version/"
	git ls-tree -r -t "$(cat "$commit")" | awk -v top="pistfit-$version/" '
		$2 == "tree" { print "drwxr-xr-x", top $4 "/"; next }
		{ print ($1 == "100755" ? "-rwxr-xr-x" : "-rw-r--r--"), top $4 }'
} | LC_ALL=C sort -k 2)
check_modes() { # tarball, what made it
	local found
	found=$(tar -tzvf "$1" | awk '{ print $1, $6 }' | LC_ALL=C sort -k 2)
	[ "$found" = "$expected_modes" ] ||
		fail "the source tarball $2 has other modes (expected | found):"$'\n'"$(diff -y -W 150 --suppress-common-lines <(echo "$expected_modes") <(echo "$found") | head -n 20)"
}
release_tarball=$dist/pistfit-$version.tar.gz
check_modes "$release_tarball" "of the release"
for mask in 002 077; do
	tarball=$scratch/$mask/pistfit-$version.tar.gz
	mkdir -p "$scratch/$mask"
	(umask "$mask" && git archive --format=tar --prefix="pistfit-$version/" "$(cat "$commit")" |
		tar -x --no-same-permissions -C "$scratch/$mask")
	bash "$release_sh" source "$scratch/$mask/source.log" "$scratch/$mask/pistfit-$version" \
		"$tarball" "$epoch" || fail "the source step failed on the export under umask $mask"
	check_modes "$tarball" "from an export under umask $mask"
	cmp -s "$tarball" "$release_tarball" ||
		fail "the source tarball from an export under umask $mask differs from the release's"
done

# A build tree left by an earlier build, whose cache links the program
# dynamically: the static step starts afresh, so the release's own bytes
# come out.
static=$scratch/static
static_tarball=$static/pistfit-$version-linux-amd64.tar.gz
mkdir -p "$static/build"
echo "PISTFIT_STATIC:BOOL=OFF" >"$static/build/CMakeCache.txt"
bash "$release_sh" static "$static/static.log" "$export" "$static/build" amd64 "$static/stage" \
	"$static_tarball" "$epoch" || fail "the static step failed in a build tree with PISTFIT_STATIC=OFF in its cache"
cmp -s "$static_tarball" "$dist/$(basename "$static_tarball")" ||
	fail "the static program's tarball made in a build tree with PISTFIT_STATIC=OFF in its cache differs from the release's"

# The dist step again, run under a locale that collates "-" and "_" apart
# from their bytes, as a user's shell may: SHA256SUMS is the same bytes.
# The locale is made here from the C library's sources, in a folder of the
# test's own.
mkdir -p "$scratch/locales"
localedef -i en_US -f UTF-8 "$scratch/locales/en_US.UTF-8" 2>"$scratch/localedef.err" ||
	[ -d "$scratch/locales/en_US.UTF-8" ] || fail "no en_US.UTF-8 locale to run the dist step under: $(cat "$scratch/localedef.err")"
(cd "$dist" && ls -A | grep -v '^SHA256SUMS$' | sed "s|^|$dist/|") >"$scratch/dist-files"
mapfile -t dist_files <"$scratch/dist-files"
LOCPATH=$scratch/locales LC_ALL=en_US.UTF-8 bash "$release_sh" dist "$scratch/locale.log" "$scratch/locale-dist" \
	"${dist_files[@]}" || fail "the dist step failed under en_US.UTF-8; its log is $scratch/locale.log"
cmp -s "$scratch/locale-dist/SHA256SUMS" "$dist/SHA256SUMS" ||
	fail "SHA256SUMS made under en_US.UTF-8 differs:"$'\n'"$(diff "$dist/SHA256SUMS" "$scratch/locale-dist/SHA256SUMS")"

# The dist step given files that are not there: its log has a line for
# each, more than the 40 last lines shown of it.
missing=()
for i in $(seq 50); do missing+=("$scratch/missing-$i"); done
status=0
bash "$release_sh" dist "$scratch/failed.log" "$scratch/dist" "${missing[@]}" 2>"$scratch/failed.err" || status=$?
shown="$(tail -n 40 "$scratch/failed.log")
release: the step 'dist $scratch/dist ${missing[*]}' failed (status 1); its log is $scratch/failed.log"
[ "$status" = 1 ] && [ "$(cat "$scratch/failed.err")" = "$shown" ] ||
	fail "the dist step given ${#missing[@]} missing files ended with status $status and showed:"$'\n'"$(cat "$scratch/failed.err")"$'\n'"not:"$'\n'"$shown"
echo "dist_test: ok"
cat "$dist/SHA256SUMS"
