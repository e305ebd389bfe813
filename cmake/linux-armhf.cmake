# Cross-compiling for Debian's armhf architecture.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(pistfit_triple arm-linux-gnueabihf)
set(pistfit_qemu_name qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
