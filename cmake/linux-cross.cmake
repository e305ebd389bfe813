# Shared by the Linux cross tool chains: Debian's cross compiler for
# pistfit_triple, its libraries under /usr/<triple>, and programs run by
# qemu-user, which CMake uses to run the tests built here.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${pistfit_triple}-gcc)
set(CMAKE_CXX_COMPILER ${pistfit_triple}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${pistfit_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(pistfit_qemu ${pistfit_qemu_name})
if(pistfit_qemu)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${pistfit_qemu} -L /usr/${pistfit_triple})
endif()
