#!/usr/bin/env bash
# The release comes out the same bytes from any clean clone: dist/ is built
# twice from clean clones of HEAD (cmake --preset release), the second in
# another folder, time zone, locale and umask and three days later, and the
# two compared file by file, SHA256SUMS included; diffoscope shows any
# difference. The release workflow's own dist/, where it was made from HEAD
# (as run_all.sh runs that workflow just before), is the first: the release
# builds from the commit's exported files, never the working tree's, so
# that it is one from a clean clone of this folder.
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

# One build from a clean clone, into the folder given, with its list of
# artifacts beside it; run as a process of its own, so that the second can
# run three days later under faketime.
if [ "${1:-}" = --build ]; then
	folder=$2
	git clone -q "$top" "$folder/pistfit"
	cd "$folder/pistfit"
	{
		cmake --preset release
		cmake --build --preset release
	} >"$folder/build.log" 2>&1 || { tail -n 40 "$folder/build.log"; fail "the build in $folder failed"; }
	! grep -q 'uncommitted changes' "$folder/build.log" ||
		fail "the release from the clean clone in $folder warns of uncommitted changes"
	(cd dist && LC_ALL=C ls) >"$folder/artifacts"
	exit 0
fi

first_dist=$scratch/a/pistfit/dist
if [ "$(cat build/release/commit 2>/dev/null)" = "$(git rev-parse HEAD)" ] &&
	[ dist/SHA256SUMS -nt build/release/commit ] &&
	(cd dist && sha256sum --check --strict --quiet SHA256SUMS 2>/dev/null); then
	echo "--- first build: the release workflow's, of HEAD, in dist/"
	first_dist=$top/dist
	mkdir -p "$scratch/a"
	(cd dist && LC_ALL=C ls) >"$scratch/a/artifacts"
else
	echo "--- first build"
	(umask 022 && TZ=UTC LC_ALL=C bash "$0" --build "$scratch/a")
fi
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
	first=$first_dist/$artifact
	second=$scratch/b/deeper/folder/pistfit/dist/$artifact
	if cmp -s "$first" "$second"; then
		printf '%s  %s\n' "$(sha256sum <"$first" | cut -d' ' -f1)" "$(basename "$artifact")"
	else
		echo "DIFFERENT: $artifact"
		diffoscope --text - "$first" "$second" | head -n 80 || true
		differ=1
	fi
done <"$scratch/a/artifacts"
[ "$differ" = 0 ] || fail "artifacts differ between the two builds"

# Configured again with an edit of a tracked file, the second clone warns.
second_clone=$scratch/b/deeper/folder/pistfit
echo >>"$second_clone/README.md"
configured=$(cd "$second_clone" && cmake --preset release 2>&1) ||
	fail "the release from $second_clone with README.md edited failed to configure: $configured"
grep -q 'uncommitted changes' <<<"$configured" ||
	fail "the release from $second_clone with README.md edited gives no warning of uncommitted changes"
echo "reproducible_test: ok"
