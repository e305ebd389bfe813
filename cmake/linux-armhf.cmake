# Cross-compiling for Debian's armhf architecture.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(pistfit_triple arm-linux-gnueabihf)
set(pistfit_qemu_name qemu-arm)
# GCC notes that passing some structures changed in GCC 7.1; everything
# here is built by the one compiler, so the note says nothing.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
