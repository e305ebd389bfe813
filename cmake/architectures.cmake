# Reads cmake/architectures.txt: sets pistfit_architectures to the list of
# Debian names and, for each name N, pistfit_N_triple, pistfit_N_qemu,
# pistfit_N_processor, pistfit_N_flags (a list, empty for none) and
# pistfit_N_archive (release or port); pistfit_release_architectures lists
# those Debian 12's archive carries.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/architectures.txt pistfit_architecture_lines
  REGEX "^[^#]")
set(pistfit_architectures)
set(pistfit_release_architectures)
foreach(line IN LISTS pistfit_architecture_lines)
  string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
  list(LENGTH fields field_count)
  if(NOT field_count EQUAL 6)
    message(FATAL_ERROR "cmake/architectures.txt: '${line}' has not six fields")
  endif()
  list(GET fields 0 name)
  list(GET fields 1 pistfit_${name}_triple)
  list(GET fields 2 pistfit_${name}_qemu)
  list(GET fields 3 pistfit_${name}_processor)
  list(GET fields 4 flags)
  list(GET fields 5 pistfit_${name}_archive)
  if(NOT pistfit_${name}_archive MATCHES "^(release|port)$")
    message(FATAL_ERROR "cmake/architectures.txt: '${line}' is neither release nor port")
  endif()
  if(flags STREQUAL "-")
    set(pistfit_${name}_flags)
  else()
    string(REPLACE "," ";" pistfit_${name}_flags "${flags}")
  endif()
  list(APPEND pistfit_architectures ${name})
  if(pistfit_${name}_archive STREQUAL "release")
    list(APPEND pistfit_release_architectures ${name})
  endif()
endforeach()
