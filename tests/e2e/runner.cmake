# The end-to-end runner, e2e_tests, which runs on this machine whatever the
# build checks, and the registration of its tests against one build of the
# program. Read by the native build's tests (tests/e2e/) and by the runner's
# own project (tests/e2e/host/), which builds it inside a build for
# another system.
set(pistfit_e2e_source ${CMAKE_CURRENT_LIST_DIR})
include(GoogleTest)
include(${pistfit_e2e_source}/../../cmake/architectures.cmake)

function(pistfit_e2e_runner)
  add_executable(e2e_tests ${pistfit_e2e_source}/e2e_test.cpp)
  target_include_directories(e2e_tests PRIVATE ${pistfit_e2e_source}/../support)
  target_link_libraries(e2e_tests PRIVATE GTest::gtest ${ARGN})
endfunction()

# The end-to-end runs as JSON, e2e_cases.json at the top of the build tree,
# for the page's tests.
function(pistfit_e2e_cases_json)
  add_executable(e2e_cases_json ${pistfit_e2e_source}/e2e_cases_json.cpp)
  target_include_directories(e2e_cases_json PRIVATE ${pistfit_e2e_source}/../support)
  target_link_libraries(e2e_cases_json PRIVATE ${ARGN})
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/e2e_cases.json
    COMMAND e2e_cases_json ${CMAKE_BINARY_DIR}/e2e_cases.json
    DEPENDS e2e_cases_json VERBATIM)
  add_custom_target(e2e_cases_json_file ALL DEPENDS ${CMAKE_BINARY_DIR}/e2e_cases.json)
endfunction()

# The runner's tests against one build, named NAME/...: KIND is native,
# qemu, wine or node (see e2e_test.cpp); OPTIONS are more of the
# runner's arguments; FIXTURE is a CTest fixture they need; LABELS, their
# labels.
function(pistfit_e2e_target name kind program)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "EMULATOR;FIXTURE" "OPTIONS;LABELS")
  set(properties)
  if(arg_FIXTURE)
    list(APPEND properties FIXTURES_REQUIRED ${arg_FIXTURE})
  endif()
  if(arg_LABELS)
    list(APPEND properties LABELS "${arg_LABELS}")
  endif()
  if(properties)
    set(properties PROPERTIES ${properties})
  endif()
  set(emulator)
  if(arg_EMULATOR)
    set(emulator --emulator=${arg_EMULATOR})
  endif()
  gtest_discover_tests(e2e_tests TEST_PREFIX "${name}/" DISCOVERY_TIMEOUT 60
    EXTRA_ARGS --target=${kind} --program=${program} ${emulator} ${arg_OPTIONS}
    ${properties})
endfunction()

# A PISTFIT_TARGET_PROGRAMS entry, NAME=PATH: windows (run under Wine), node
# (a command that Node runs) or a name of cmake/architectures.txt (run under
# qemu-user).
function(pistfit_e2e_target_program entry)
  if(NOT entry MATCHES "^([a-z0-9]+)=(.+)$")
    message(FATAL_ERROR "PISTFIT_TARGET_PROGRAMS: '${entry}' is not NAME=PATH")
  endif()
  set(name ${CMAKE_MATCH_1})
  set(program ${CMAKE_MATCH_2})
  if(name STREQUAL "windows")
    # Debian keeps Wine's programs out of PATH.
    find_program(PISTFIT_WINE wine64 PATHS /usr/lib/wine REQUIRED)
    pistfit_e2e_target(${name} wine ${program} EMULATOR ${PISTFIT_WINE} ${ARGN})
  elseif(name STREQUAL "node")
    pistfit_e2e_target(${name} node ${program} ${ARGN})
  elseif(name IN_LIST pistfit_architectures)
    find_program(PISTFIT_QEMU_${name} ${pistfit_${name}_qemu} REQUIRED)
    pistfit_e2e_target(${name} qemu ${program} EMULATOR ${PISTFIT_QEMU_${name}} ${ARGN})
  else()
    message(FATAL_ERROR "PISTFIT_TARGET_PROGRAMS: no way known to run a build for '${name}'")
  endif()
endfunction()
