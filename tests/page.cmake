# The page's tests, in the WebAssembly build that makes the site: each
# tests/browser/test_*.py drives the page in headless Chromium, each
# tests/web/test_*.js and test_*.py checks the page's logic. Each is a test
# of its own, or a test for each of its parts, found when the build is
# configured.
include(${PROJECT_SOURCE_DIR}/tests/e2e/host.cmake)

# The end-to-end table as the page must print it, from a native build; and
# the native program, whose runs the page's own extra runs must equal.
pistfit_host_e2e(cases native "" CASES_ONLY)
ExternalProject_Add(native_program
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${CMAKE_CURRENT_BINARY_DIR}/native-program
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DPISTFIT_TESTS=OFF -DPISTFIT_WERROR=${PISTFIT_WERROR}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target pistfit
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON)
set(native_program ${CMAKE_CURRENT_BINARY_DIR}/native-program/pistfit)
set(site ${CMAKE_BINARY_DIR}/site)
set(e2e_cases_json ${CMAKE_CURRENT_BINARY_DIR}/cases-e2e/e2e_cases.json)
set(browser_tests ${PROJECT_SOURCE_DIR}/tests/browser)
set(axe ${browser_tests}/node_modules/axe-core/axe.min.js)
set(out ${CMAKE_BINARY_DIR}/browser-out)
file(MAKE_DIRECTORY ${out})
# Debian's python3 has Debian's selenium; the first python3 on PATH may not.
set(python /usr/bin/python3)
pistfit_find_tool(node node)
pistfit_find_tool(npm npm)

# axe-core, at the version the lock file holds, for the accessibility rules.
add_test(NAME browser/axe_core
  COMMAND ${npm} ci --prefix ${browser_tests} --no-audit --no-fund)
set_tests_properties(browser/axe_core PROPERTIES FIXTURES_SETUP axe_core LABELS browser
  SKIP_REGULAR_EXPRESSION "${pistfit_tool_skip}")

set(page_environment PISTFIT_SITE=${site} PISTFIT_CASES=${e2e_cases_json} PISTFIT_AXE=${axe}
  PISTFIT_OUT=${out} PISTFIT_NATIVE=${native_program})
file(GLOB browser_files CONFIGURE_DEPENDS ${browser_tests}/test_*.py)
# Each part of a file that support.py lists is a test, browser/FILE or
# browser/FILE/PART, so that the parts run side by side; what a part holds
# is said beside the tests, in their classes, and the tests are made in the
# order it lists them. A class or test added to a file configures the build
# again. A file that cannot be listed (its module does not import) is one
# test, which fails as it would have.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${browser_files} ${browser_tests}/support.py)
execute_process(COMMAND ${python} ${browser_tests}/support.py --list ${browser_files}
  RESULT_VARIABLE listed_status OUTPUT_VARIABLE listed ERROR_VARIABLE listed_error)
if(NOT listed_status EQUAL 0)
  message(WARNING "tests/browser: the tests could not be listed, so each file is one test:\n${listed_error}")
  set(listed)
endif()
string(REPLACE "\n" ";" listed "${listed}")
set(browser_tests_made)
set(files_listed)
foreach(line IN LISTS listed)
  if(NOT line MATCHES "^([^\t]+)\t([^\t]*)\t(.+)$")
    continue()
  endif()
  set(file "${CMAKE_MATCH_1}")
  set(part "${CMAKE_MATCH_2}")
  separate_arguments(names UNIX_COMMAND "${CMAKE_MATCH_3}")
  get_filename_component(stem ${file} NAME_WE)
  set(name browser/${stem})
  if(NOT part STREQUAL "")
    string(APPEND name /${part})
  endif()
  add_test(NAME ${name} COMMAND ${python} ${file} ${names})
  list(APPEND browser_tests_made ${name})
  list(APPEND files_listed ${file})
endforeach()
foreach(file IN LISTS browser_files)
  if(NOT file IN_LIST files_listed)
    get_filename_component(stem ${file} NAME_WE)
    add_test(NAME browser/${stem} COMMAND ${python} ${file})
    list(APPEND browser_tests_made browser/${stem})
  endif()
endforeach()
if(browser_tests_made)
  set_tests_properties(${browser_tests_made} PROPERTIES LABELS browser FIXTURES_REQUIRED axe_core
    ENVIRONMENT "${page_environment}")
endif()

file(GLOB web_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/web/test_*.js
  ${PROJECT_SOURCE_DIR}/tests/web/test_*.py)
foreach(file IN LISTS web_files)
  get_filename_component(name ${file} NAME)
  if(name MATCHES "\\.js$")
    # The page's facts come in by an import attribute in the form this
    # build's bundler reads, which Node takes with a warning.
    add_test(NAME web/${name} COMMAND ${node} --no-warnings ${file})
  else()
    add_test(NAME web/${name} COMMAND ${python} ${file})
  endif()
  # Not that they need it: CTest starts first the tests that others wait
  # for, and the web tests, which are short, wait for the longest test of
  # the build, the module's digits (tests/wasm/), so that it starts with the
  # first tests rather than after the last.
  set_tests_properties(web/${name} PROPERTIES LABELS web ENVIRONMENT "${page_environment}"
    SKIP_REGULAR_EXPRESSION "${pistfit_tool_skip}" DEPENDS wasm/digits)
endforeach()
