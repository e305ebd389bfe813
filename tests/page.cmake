# The page's tests, in the WebAssembly build that makes the site: each
# tests/browser/test_*.py drives the page in headless Chromium, each
# tests/web/test_*.js and test_*.py checks the page's logic. Every one is a
# test of its own, found when the build is configured.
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
foreach(file IN LISTS browser_files)
  get_filename_component(stem ${file} NAME_WE)
  add_test(NAME browser/${stem} COMMAND ${python} ${file})
  set_tests_properties(browser/${stem} PROPERTIES LABELS browser FIXTURES_REQUIRED axe_core
    ENVIRONMENT "${page_environment}")
endforeach()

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
  set_tests_properties(web/${name} PROPERTIES LABELS web ENVIRONMENT "${page_environment}"
    SKIP_REGULAR_EXPRESSION "${pistfit_tool_skip}")
endforeach()
