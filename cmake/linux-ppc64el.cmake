# Cross-compiling for Debian's ppc64el architecture.
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(pistfit_triple powerpc64le-linux-gnu)
set(pistfit_qemu_name qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
