# Reads cmake/architectures.txt: sets pistfit_architectures to the list of
# Debian names and, for each name N, pistfit_N_triple, pistfit_N_qemu,
# pistfit_N_processor and pistfit_N_flags (a list, empty for none).
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/architectures.txt pistfit_architecture_lines
  REGEX "^[^#]")
set(pistfit_architectures)
foreach(line IN LISTS pistfit_architecture_lines)
  string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
  list(LENGTH fields field_count)
  if(NOT field_count EQUAL 5)
    message(FATAL_ERROR "cmake/architectures.txt: '${line}' has not five fields")
  endif()
  list(GET fields 0 name)
  list(GET fields 1 pistfit_${name}_triple)
  list(GET fields 2 pistfit_${name}_qemu)
  list(GET fields 3 pistfit_${name}_processor)
  list(GET fields 4 flags)
  if(flags STREQUAL "-")
    set(pistfit_${name}_flags)
  else()
    string(REPLACE "," ";" pistfit_${name}_flags "${flags}")
  endif()
  list(APPEND pistfit_architectures ${name})
endforeach()
