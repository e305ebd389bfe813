# The Windows ZIP, a flat folder: the program, its manual as text, the
# README and licence, every text file with CR LF line ends as Windows
# editors expect.
find_program(MANDOC mandoc REQUIRED)
find_program(COL col REQUIRED)
add_custom_command(OUTPUT pistfit.txt
  COMMAND sh -c "'${MANDOC}' -T ascii -O width=78 '${PROJECT_SOURCE_DIR}/man/pistfit.1' | '${COL}' -bx | sed 's/$/\\r/' > pistfit.txt"
  DEPENDS man/pistfit.1 VERBATIM)
set(windows_texts ${CMAKE_CURRENT_BINARY_DIR}/pistfit.txt)
foreach(text README.md LICENSE)
  add_custom_command(OUTPUT ${text}
    COMMAND sh -c "sed 's/$/\\r/' '${PROJECT_SOURCE_DIR}/${text}' > '${text}'"
    DEPENDS ${PROJECT_SOURCE_DIR}/${text} VERBATIM)
  list(APPEND windows_texts ${CMAKE_CURRENT_BINARY_DIR}/${text})
endforeach()
add_custom_target(windows_texts ALL DEPENDS ${windows_texts})
install(TARGETS pistfit RUNTIME DESTINATION .)
install(FILES ${windows_texts} DESTINATION .)

# The time of the sources; make_zip.py brings it into the range of a ZIP's
# dates.
include(${CMAKE_CURRENT_LIST_DIR}/source_date_epoch.cmake)

# Built with the program: the ZIP, its entries in a fixed order with the
# sources' time.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(windows_zip ${CMAKE_BINARY_DIR}/pistfit-${PROJECT_VERSION}-windows-x86_64.zip)
add_custom_command(OUTPUT ${windows_zip}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/make_zip.py ${windows_zip}
    ${pistfit_source_date_epoch} $<TARGET_FILE:pistfit> ${windows_texts}
  DEPENDS pistfit ${windows_texts} ${CMAKE_CURRENT_LIST_DIR}/make_zip.py VERBATIM)
add_custom_target(windows_zip ALL DEPENDS ${windows_zip})
