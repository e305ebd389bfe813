# Cross-compiling for Debian's arm64 architecture.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(pistfit_triple aarch64-linux-gnu)
set(pistfit_qemu_name qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
