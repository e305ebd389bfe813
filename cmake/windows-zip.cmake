# The Windows ZIP: the program and its texts, packed by CPack.
# A flat folder: the program, its manual as text, the README and licence,
# every text file with CR LF line ends as Windows editors expect.
find_program(MANDOC mandoc REQUIRED)
find_program(COL col REQUIRED)
add_custom_command(OUTPUT pistfit.txt
  COMMAND sh -c "'${MANDOC}' -T ascii -O width=78 '${PROJECT_SOURCE_DIR}/man/pistfit.1' | '${COL}' -bx | sed 's/$/\r/' > pistfit.txt"
  DEPENDS man/pistfit.1 VERBATIM)
set(windows_texts ${CMAKE_CURRENT_BINARY_DIR}/pistfit.txt)
foreach(text README.md LICENSE)
  add_custom_command(OUTPUT ${text}
    COMMAND sh -c "sed 's/$/\r/' '${PROJECT_SOURCE_DIR}/${text}' > '${text}'"
    DEPENDS ${PROJECT_SOURCE_DIR}/${text} VERBATIM)
  list(APPEND windows_texts ${CMAKE_CURRENT_BINARY_DIR}/${text})
endforeach()
add_custom_target(windows_texts ALL DEPENDS ${windows_texts})
install(TARGETS pistfit RUNTIME DESTINATION .)
install(FILES ${windows_texts} DESTINATION .)

set(CPACK_PACKAGE_NAME pistfit)
set(CPACK_PACKAGE_VENDOR "the pistfit authors")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR ZIP)
set(CPACK_SYSTEM_NAME windows-x86_64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
include(CPack)
