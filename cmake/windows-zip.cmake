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

# The time of the sources, as the Debian package takes it: SOURCE_DATE_EPOCH
# where it is set (0, 1970-01-01, among its values), else the date of the
# latest entry of debian/changelog, else that of the last commit. make_zip.py
# brings it into the range of a ZIP's dates.
set(source_date_epoch "$ENV{SOURCE_DATE_EPOCH}")
if(source_date_epoch STREQUAL "")
  find_program(DPKG_PARSECHANGELOG dpkg-parsechangelog)
  if(DPKG_PARSECHANGELOG)
    execute_process(COMMAND ${DPKG_PARSECHANGELOG} -l ${PROJECT_SOURCE_DIR}/debian/changelog
      -S Timestamp OUTPUT_VARIABLE source_date_epoch OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
endif()
if(source_date_epoch STREQUAL "")
  execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
    OUTPUT_VARIABLE source_date_epoch OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
if(NOT source_date_epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "no time for the ZIP's entries: set SOURCE_DATE_EPOCH")
endif()

# Built with the program: the ZIP, its entries in a fixed order with the
# sources' time.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(windows_zip ${CMAKE_BINARY_DIR}/pistfit-${PROJECT_VERSION}-windows-x86_64.zip)
add_custom_command(OUTPUT ${windows_zip}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/make_zip.py ${windows_zip}
    ${source_date_epoch} $<TARGET_FILE:pistfit> ${windows_texts}
  DEPENDS pistfit ${windows_texts} ${CMAKE_CURRENT_LIST_DIR}/make_zip.py VERBATIM)
add_custom_target(windows_zip ALL DEPENDS ${windows_zip})
