# The version of project() is the only one written by hand: the latest
# entry of debian/changelog and the latest release of NEWS.md each name it,
# or the configuration fails. The npm package's is checked where it is made.

# The version in the first line of FILE that matches PATTERN, whose one
# group is the version, must be project()'s; FIX says how to mend it.
function(pistfit_check_version file pattern fix)
  file(STRINGS ${PROJECT_SOURCE_DIR}/${file} line REGEX "${pattern}" LIMIT_COUNT 1)
  if(NOT line MATCHES "${pattern}")
    message(FATAL_ERROR "${file}: no line names a version ('${pattern}')")
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "${file} is at ${CMAKE_MATCH_1}, project() at ${PROJECT_VERSION}: ${fix}")
  endif()
endfunction()

pistfit_check_version(debian/changelog "^pistfit \\(([^)]*)\\)"
  "add an entry to debian/changelog (dch -v ${PROJECT_VERSION})")
pistfit_check_version(NEWS.md "^## pistfit ([^ ]+)"
  "say in NEWS.md what ${PROJECT_VERSION} changes")
