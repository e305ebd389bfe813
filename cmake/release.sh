#!/usr/bin/env bash
# One step of the release (see release.cmake), from the exported sources:
# its work goes to the log named, which is shown only when the step fails.
#   release.sh source LOG EXPORT TARBALL EPOCH
#   release.sh static LOG EXPORT BUILD ARCH STAGE TARBALL EPOCH
#   release.sh deb LOG EXPORT WORK ARCH DEB
#   release.sh windows LOG EXPORT BUILD ZIP
#   release.sh wasm LOG EXPORT BUILD NPM_TARBALL SITE_ZIP EPOCH
#   release.sh dist LOG DIST FILE...
# EXPORT is the tree of the commit (pistfit-VERSION), BUILD a build tree of
# the step's own, made afresh so that no setting of an earlier build stays
# in its cache, EPOCH the time of the sources in seconds since 1970.
set -euo pipefail

step=$1
log=$2
shift 2

# A tar.gz whose bytes depend only on the files' contents and names: sorted,
# owned by root, every time the sources', modes 644 and 755 whatever the
# umask of the clone, and gzip with no name or time of its own.
tarball() { # parent, folder in it, output, epoch
	tar --sort=name --format=ustar --owner=0 --group=0 --numeric-owner \
		--mtime="@$4" --mode=u+rwX,go=rX -C "$1" -cf - "$2" | gzip -9n >"$3.part"
	mv "$3.part" "$3"
}

source_step() { # export, tarball, epoch
	tarball "$(dirname "$1")" "$(basename "$1")" "$2" "$3"
}

# The static program with its manual page, README and licence, in the
# installed tree's layout, under one folder named as the tarball is.
static_step() { # export, build, arch, stage, tarball, epoch
	local export=$1 build=$2 arch=$3 stage=$4 out=$5 epoch=$6
	local folder
	folder=$(basename "$out" .tar.gz)
	rm -rf "$build"
	if [ "$arch" = amd64 ]; then
		# This machine's compiler named, so that another c++ on PATH
		# changes nothing.
		cmake -S "$export" -B "$build" -DCMAKE_CXX_COMPILER=g++ -DPISTFIT_TESTS=OFF
	else
		cmake -S "$export" --preset "linux-$arch" -B "$build"
	fi
	cmake --build "$build"
	rm -rf "$stage"
	mkdir -p "$stage"
	cmake --install "$build" --strip --prefix "$stage/$folder"
	tarball "$stage" "$folder" "$out" "$epoch"
}

# The Debian way, in a copy of the sources of its own, since the build
# writes into debian/: cross-built with the cross and nocheck profiles, or
# for this machine with nocheck (the debian workflow builds and tests it in
# full).
deb_step() { # export, work, arch, deb
	local export=$1 work=$2 arch=$3 out=$4
	rm -rf "$work"
	mkdir -p "$work"
	cp -a "$export" "$work/"
	local options=(-us -uc -b)
	if [ "$arch" = "$(dpkg --print-architecture)" ]; then
		options+=(-Pnocheck)
	else
		options+=(-a "$arch" -Pcross,nocheck)
	fi
	(cd "$work/$(basename "$export")" && DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage "${options[@]}")
	cp "$work/$(basename "$out")" "$out"
}

windows_step() { # export, build, zip
	rm -rf "$2"
	cmake -S "$1" --preset windows -B "$2"
	cmake --build "$2"
	cp "$2/$(basename "$3")" "$3"
}

# The npm package as built, and the site as built, .gz files and all, with
# its README on how to serve it.
wasm_step() { # export, build, npm tarball, site zip, epoch
	local export=$1 build=$2 npm_out=$3 site_out=$4 epoch=$5
	rm -rf "$build"
	cmake -S "$export" --preset wasm -B "$build"
	cmake --build "$build"
	cp "$build/$(basename "$npm_out")" "$npm_out"
	local readme=$build/site-readme/README.md
	mkdir -p "$(dirname "$readme")"
	cp "$export/web/site/SERVING.md" "$readme"
	local files
	mapfile -t files < <(LC_ALL=C ls "$build/site" | sed "s|^|$build/site/|")
	python3 "$export/cmake/make_zip.py" "$site_out" "$epoch" "$readme" "${files[@]}"
}

# dist/ holds the release and nothing else, with the checksums of all of it.
dist_step() { # dist, file...
	local dist=$1
	shift
	rm -rf "$dist"
	mkdir -p "$dist"
	cp "$@" "$dist/"
	# The names in the order of their bytes, whatever the caller's locale:
	# the shell sorts what * expands to by it.
	(cd "$dist" && export LC_ALL=C && sha256sum -- * >SHA256SUMS.part && mv SHA256SUMS.part SHA256SUMS)
}

mkdir -p "$(dirname "$log")"
status=0
"${step}_step" "$@" >"$log" 2>&1 || status=$?
if [ "$status" != 0 ]; then
	tail -n 40 "$log" >&2
	echo "release: the step '$step $*' failed (status $status); its log is $log" >&2
	exit 1
fi
