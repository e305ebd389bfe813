# Compiling for WebAssembly (wasm32-wasi) with Debian's clang, wasi-libc and
# libc++ for wasm32, linked by lld.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)

# The LLVM release of the clang that builds for wasm32; the scripts that
# install and check the tools read it from here.
set(PISTFIT_LLVM_VERSION 14)
set(CMAKE_C_COMPILER clang-${PISTFIT_LLVM_VERSION})
set(CMAKE_CXX_COMPILER clang++-${PISTFIT_LLVM_VERSION})
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_EXECUTABLE_SUFFIX .wasm)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# When a link line has an optimisation level, clang's driver runs binaryen's
# wasm-opt on the module if it finds one, so the module would change with
# what else is installed. -O0 comes after the build type's -O and turns that
# off; it changes nothing else, the code being optimised when compiled.
set(CMAKE_EXE_LINKER_FLAGS_INIT -O0)

# Node runs the tests' modules under its WASI, with the standard streams.
find_program(PISTFIT_NODE node)
if(PISTFIT_NODE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PISTFIT_NODE} --no-warnings
    ${CMAKE_CURRENT_LIST_DIR}/../tests/wasm/run_wasi.js)
endif()
