# Cross-compiling for Debian's i386 architecture.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(pistfit_triple i686-linux-gnu)
set(pistfit_qemu_name qemu-i386)
# SSE2 arithmetic, so that each double result is rounded once, as on
# every other architecture; x87 registers would keep 64-bit mantissas.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
