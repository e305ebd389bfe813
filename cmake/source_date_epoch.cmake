# The time of the sources, as every artifact takes it: SOURCE_DATE_EPOCH
# where it is set (0, 1970-01-01, among its values), else the date of the
# latest entry of debian/changelog (as dpkg-buildpackage takes it), else that
# of the last commit. Sets pistfit_source_date_epoch, seconds since 1970.
set(pistfit_source_date_epoch "$ENV{SOURCE_DATE_EPOCH}")
if(pistfit_source_date_epoch STREQUAL "")
  find_program(DPKG_PARSECHANGELOG dpkg-parsechangelog)
  if(DPKG_PARSECHANGELOG)
    execute_process(COMMAND ${DPKG_PARSECHANGELOG} -l ${PROJECT_SOURCE_DIR}/debian/changelog
      -S Timestamp OUTPUT_VARIABLE pistfit_source_date_epoch OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
endif()
if(pistfit_source_date_epoch STREQUAL "")
  execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
    OUTPUT_VARIABLE pistfit_source_date_epoch OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
if(NOT pistfit_source_date_epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "no time for what ships: set SOURCE_DATE_EPOCH")
endif()
