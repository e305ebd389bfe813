# Cross-compiling for the Linux architecture PISTFIT_ARCH, one of
# cmake/architectures.txt: Debian's cross compiler, its libraries under
# /usr/<triple>, and programs run by qemu-user, which CMake uses to run the
# tests built here.
include(${CMAKE_CURRENT_LIST_DIR}/architectures.cmake)
if(NOT PISTFIT_ARCH IN_LIST pistfit_architectures)
  message(FATAL_ERROR "PISTFIT_ARCH is '${PISTFIT_ARCH}'; cmake/architectures.txt has ${pistfit_architectures}")
endif()
# The compiler checks read this file again, in projects of their own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PISTFIT_ARCH)

set(pistfit_triple ${pistfit_${PISTFIT_ARCH}_triple})
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${pistfit_${PISTFIT_ARCH}_processor})
set(CMAKE_C_COMPILER ${pistfit_triple}-gcc)
set(CMAKE_CXX_COMPILER ${pistfit_triple}-g++)
list(JOIN pistfit_${PISTFIT_ARCH}_flags " " pistfit_flags)
set(CMAKE_C_FLAGS_INIT "${pistfit_flags}")
set(CMAKE_CXX_FLAGS_INIT "${pistfit_flags}")

set(CMAKE_FIND_ROOT_PATH /usr/${pistfit_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(pistfit_qemu ${pistfit_${PISTFIT_ARCH}_qemu})
if(pistfit_qemu)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${pistfit_qemu} -L /usr/${pistfit_triple})
endif()
