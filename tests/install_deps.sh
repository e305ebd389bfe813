#!/usr/bin/env bash
# Installs with apt-get the Debian packages this machine lacks: with the
# argument "build", those the build of the program and its tests needs;
# without, everything every test needs. Does nothing when all are there.
set -euo pipefail

missing=()
command -v cmake >/dev/null || missing+=(cmake)
command -v g++ >/dev/null || missing+=(g++)
[ -f /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
[ -f /usr/include/fast_float/fast_float.h ] || missing+=(libfast-float-dev)

if [ "${1:-}" != build ]; then
	command -v ninja >/dev/null || missing+=(ninja-build)
	command -v clang++ >/dev/null || missing+=(clang)
	command -v valgrind >/dev/null || missing+=(valgrind)
	command -v x86_64-w64-mingw32-g++ >/dev/null || missing+=(g++-mingw-w64-x86-64)
	[ -x /usr/lib/wine/wine64 ] || command -v wine64 >/dev/null || missing+=(wine64)
	command -v mandoc >/dev/null || missing+=(mandoc)
	command -v col >/dev/null || missing+=(bsdextrautils)
	command -v groff >/dev/null || missing+=(groff-base)
	command -v man >/dev/null || missing+=(man-db)
	command -v dpkg-buildpackage >/dev/null || missing+=(dpkg-dev)
	[ -f /usr/share/perl5/Debian/Debhelper/Buildsystem/cmake.pm ] || missing+=(debhelper)
	command -v lintian >/dev/null || missing+=(lintian)
	command -v autopkgtest >/dev/null || missing+=(autopkgtest)
	command -v unzip >/dev/null || missing+=(unzip)
	command -v cc >/dev/null || missing+=(gcc)
	[ -f /usr/include/benchmark/benchmark.h ] || missing+=(libbenchmark-dev)
	command -v ld.lld >/dev/null || missing+=(lld)
	command -v qemu-aarch64 >/dev/null || missing+=(qemu-user)
	[ -f /usr/src/googletest/CMakeLists.txt ] || missing+=(googletest)
	for triple in i686-linux-gnu aarch64-linux-gnu arm-linux-gnueabihf s390x-linux-gnu powerpc64le-linux-gnu; do
		command -v "$triple-g++" >/dev/null || missing+=("g++-$triple")
	done
	compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null ||
		missing+=(libclang-rt-14-dev)
	# WebAssembly, and the browser that runs the page's tests.
	[ -f /usr/lib/wasm32-wasi/libc.a ] || missing+=(wasi-libc)
	[ -f /usr/lib/wasm32-wasi/libc++.a ] || missing+=(libc++-14-dev-wasm32)
	[ -f /usr/lib/wasm32-wasi/libc++abi.a ] || missing+=(libc++abi-14-dev-wasm32)
	compgen -G "/usr/lib/llvm-14/lib/clang/*/lib/wasi/libclang_rt.builtins-wasm32.a" >/dev/null ||
		missing+=(libclang-rt-14-dev-wasm32)
	command -v wasm-ld-14 >/dev/null || missing+=(lld-14)
	command -v node >/dev/null || missing+=(nodejs)
	command -v npm >/dev/null || missing+=(npm)
	command -v chromium >/dev/null || missing+=(chromium)
	command -v chromedriver >/dev/null || missing+=(chromium-driver)
	/usr/bin/python3 -c 'import selenium' 2>/dev/null || missing+=(python3-selenium)
fi

if [ ${#missing[@]} -gt 0 ]; then
	echo "install_deps: installing ${missing[*]}"
	# Only root may install; anyone else does it through sudo.
	as_root=()
	[ "$(id -u)" = 0 ] || as_root=(sudo)
	"${as_root[@]}" apt-get update
	"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
