#!/usr/bin/env bash
# What the build and the tests need on this machine: a check for each and
# the Debian package that makes it pass. The Debian package's own build
# needs are debian/control's Build-Depends, which debian_test.sh checks with
# dpkg-checkbuilddeps.
#   install_deps.sh          installs what every test needs and is missing
#   install_deps.sh build    installs what the build of the program and
#                            its unit tests needs
#   install_deps.sh --check  installs nothing; lists what is missing and
#                            fails if anything is
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-all}
llvm=$(sed -n 's/^set(PISTFIT_LLVM_VERSION \([0-9]*\))$/\1/p' cmake/wasm32-wasi.cmake)
[ -n "$llvm" ] || { echo "install_deps: no LLVM version in cmake/wasm32-wasi.cmake" >&2; exit 1; }

missing=()
need() { # scope (build or test), kind (command, file or glob), what, package
	[ "$mode" = build ] && [ "$1" != build ] && return
	case $2 in
	command) command -v "$3" >/dev/null && return ;;
	file) [ -e "$3" ] && return ;;
	glob) compgen -G "$3" >/dev/null && return ;;
	esac
	[ "$mode" = --check ] && echo "install_deps: missing $3 (package $4)" >&2
	[[ " ${missing[*]} " == *" $4 "* ]] || missing+=("$4")
}

need build command cmake cmake
need build command g++ g++
need build file /usr/include/gtest/gtest.h libgtest-dev
need build file /usr/include/fast_float/fast_float.h libfast-float-dev

need test command ninja ninja-build
need test command clang++ clang
need test command valgrind valgrind
need test file /usr/include/benchmark/benchmark.h libbenchmark-dev
need test command ld.lld lld
need test glob "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" "libclang-rt-$llvm-dev"
# The Windows program, and Wine to run it; Debian keeps Wine's programs
# out of PATH.
need test command x86_64-w64-mingw32-g++ g++-mingw-w64-x86-64
need test file /usr/lib/wine/wine64 wine64
need test file /usr/lib/wine/wineserver wine64
# Without it about one start in 7,000 fails inside Wine, before the program.
need test file /usr/lib/wine/wine64-preloader wine64-preloader
# The manual page, the packages and their checks.
need test command mandoc mandoc
need test command col bsdextrautils
need test command groff groff-base
need test command man man-db
need test command unzip unzip
need test command cc gcc
need test command dpkg-buildpackage dpkg-dev
need test file /usr/share/perl5/Debian/Debhelper/Buildsystem/cmake.pm debhelper
need test command lintian lintian
need test command autopkgtest autopkgtest
need test command hardening-check devscripts
# Building what ships twice and comparing the bytes.
need test command faketime faketime
need test command diffoscope diffoscope
# A locale that collates otherwise than by bytes, made by the release's
# test from the C library's sources, under which SHA256SUMS must not change.
need test file /usr/share/i18n/locales/en_US locales
# The cross builds, from cmake/architectures.txt, and GoogleTest's sources
# to build for them. A Debian package cross-built for a release
# architecture takes its dependencies from that architecture's own C
# library, installed beside this machine's (multiarch); qemu-x86_64 runs
# this machine's static program as qemu-user runs the others. Multiarch
# needs every architecture's C library at one version: this machine's.
foreign_architectures=()
libc_version=$(dpkg-query -W -f='${Version}' libc6)
while read -r arch triple qemu _ _ archive; do
	need test command "$triple-g++" "g++-$triple"
	need test command "$qemu" qemu-user
	if [ "$archive" = release ]; then
		need test file "/var/lib/dpkg/info/libc6:$arch.list" "libc6:$arch=$libc_version"
		foreign_architectures+=("$arch")
	fi
done < <(grep -v '^#' cmake/architectures.txt)
need test command qemu-x86_64 qemu-user
need test file /usr/src/googletest/CMakeLists.txt googletest
# WebAssembly, and the browser and node that run the page's tests.
need test command "clang++-$llvm" "clang-$llvm"
need test command "wasm-ld-$llvm" "lld-$llvm"
need test file /usr/lib/wasm32-wasi/libc.a wasi-libc
need test file /usr/lib/wasm32-wasi/libc++.a "libc++-$llvm-dev-wasm32"
need test file /usr/lib/wasm32-wasi/libc++abi.a "libc++abi-$llvm-dev-wasm32"
need test glob "/usr/lib/llvm-$llvm/lib/clang/*/lib/wasi/libclang_rt.builtins-wasm32.a" "libclang-rt-$llvm-dev-wasm32"
need test command python3 python3
need test command node nodejs
need test command npm npm
# The npm package's declarations, checked by compiling consumers of them.
need test command tsc node-typescript
need test command chromium chromium
need test command chromedriver chromium-driver
# The page's one script and style, minified; its CSV opened by a spreadsheet.
need test command esbuild esbuild
need test command soffice libreoffice-calc-nogui
# The page printed to PDF, read back: how full each page is, and its text.
need test command pdftoppm poppler-utils
need test command pdftotext poppler-utils
# The module made smaller.
need test command wasm-opt binaryen
# Debian's python3 has Debian's selenium; the first python3 on PATH may not.
/usr/bin/python3 -c 'import selenium' 2>/dev/null || need test file /nonexistent python3-selenium

if [ "$mode" = --check ]; then
	[ ${#missing[@]} -eq 0 ] || exit 1
	exit 0
fi
if [ ${#missing[@]} -gt 0 ]; then
	echo "install_deps: installing ${missing[*]}"
	# Only root may install; anyone else does it through sudo.
	as_root=()
	[ "$(id -u)" = 0 ] || as_root=(sudo)
	# The packages of another architecture come once dpkg knows it.
	for arch in "${foreign_architectures[@]}"; do
		if [[ " ${missing[*]} " == *" libc6:$arch="* ]] &&
			! dpkg --print-foreign-architectures | grep -qx "$arch"; then
			"${as_root[@]}" dpkg --add-architecture "$arch"
		fi
	done
	"${as_root[@]}" apt-get update
	"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
