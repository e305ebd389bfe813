#!/usr/bin/env bash
# dist/ as the release leaves it: the files named and SHA256SUMS, nothing
# else; SHA256SUMS lists each of them once, in order, and every sum holds;
# the npm package is at the version; the source tarball holds the commit's
# files, each with the time of the sources, under pistfit-VERSION/.
#   dist_test.sh DIST VERSION EPOCH COMMIT NAME...
set -euo pipefail
dist=$1 version=$2 epoch=$3 commit=$4
shift 4
names=$(printf '%s\n' "$@" | LC_ALL=C sort)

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

members=$(tar -tzvf "$dist/pistfit-$version.tar.gz" --numeric-owner --full-time --utc)
commit_files=$(git ls-tree -r --name-only "$(cat "$commit")" | sed "s|^|pistfit-$version/|" | LC_ALL=C sort)
tarball_files=$(awk '$1 !~ /^d/ { print $6 }' <<<"$members" | LC_ALL=C sort)
[ "$tarball_files" = "$commit_files" ] ||
	fail "the source tarball's files differ from the commit's:"$'\n'"$(diff <(echo "$commit_files") <(echo "$tarball_files") | head -n 20)"
when=$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
others=$(awk -v when="$when" '$2 != "0/0" || $4 " " $5 != when' <<<"$members")
[ -z "$others" ] || fail "members of the source tarball not owned by 0/0 at $when:"$'\n'"$(head -n 5 <<<"$others")"
echo "dist_test: ok"
cat "$dist/SHA256SUMS"
