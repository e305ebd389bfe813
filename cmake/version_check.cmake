# The version of project() is the only one written by hand: the latest
# entry of debian/changelog and the latest release of NEWS.md each name it,
# or the configuration fails. The npm package's is checked where it is made.
file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog changelog_first LIMIT_COUNT 1)
if(NOT changelog_first MATCHES "^pistfit \\(([^)]*)\\)")
  message(FATAL_ERROR "debian/changelog: its first line names no version of pistfit")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "debian/changelog is at ${CMAKE_MATCH_1}, project() at ${PROJECT_VERSION}: "
    "add an entry to debian/changelog (dch -v ${PROJECT_VERSION})")
endif()
file(STRINGS ${PROJECT_SOURCE_DIR}/NEWS.md news_release REGEX "^## " LIMIT_COUNT 1)
if(NOT news_release MATCHES "^## pistfit ([^ ]+)")
  message(FATAL_ERROR "NEWS.md: its first heading '## pistfit VERSION' names no release")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "NEWS.md's latest release is ${CMAKE_MATCH_1}, project() is at ${PROJECT_VERSION}: "
    "say in NEWS.md what ${PROJECT_VERSION} changes")
endif()
