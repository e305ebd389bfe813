# Cross-compiling for Debian's s390x architecture.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(pistfit_triple s390x-linux-gnu)
set(pistfit_qemu_name qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
