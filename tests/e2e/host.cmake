# pistfit_host_e2e(NAME KIND PROGRAM [EMULATOR PATH] [OPTIONS ARGS...]
#                  [FIXTURE NAME] [LABELS LABELS...] [CASES_ONLY])
# For a build whose programs this machine cannot build its runner with
# (another architecture, Windows, WebAssembly): builds the end-to-end runner
# for this machine, in a project of its own under NAME-e2e in this folder,
# and makes its tests against PROGRAM tests of this build tree, named
# NAME/..., with the labels given. The runner's project also writes the
# end-to-end table as JSON, NAME-e2e/e2e_cases.json; with CASES_ONLY that
# is all it builds, and no test is made.
include(ExternalProject)
set(pistfit_host_e2e_source ${CMAKE_CURRENT_LIST_DIR}/host)

function(pistfit_host_e2e name kind program)
  cmake_parse_arguments(PARSE_ARGV 3 arg "CASES_ONLY" "EMULATOR;FIXTURE" "OPTIONS;LABELS")
  set(binary_dir ${CMAKE_CURRENT_BINARY_DIR}/${name}-e2e)
  # Lists cross into the runner's project with | between their items.
  string(REPLACE ";" "|" options "${arg_OPTIONS}")
  string(REPLACE ";" "|" labels "${arg_LABELS}")
  set(build_command)
  if(arg_CASES_ONLY)
    set(build_command BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target e2e_cases_json_file)
  endif()
  ExternalProject_Add(${name}_e2e_runner
    SOURCE_DIR ${pistfit_host_e2e_source}
    BINARY_DIR ${binary_dir}
    LIST_SEPARATOR |
    # The runner only starts programs and compares bytes: built for a quick
    # build rather than a quick run.
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O1 -DPISTFIT_WERROR=${PISTFIT_WERROR}
      -DPISTFIT_E2E_NAME=${name} -DPISTFIT_E2E_KIND=${kind} -DPISTFIT_E2E_PROGRAM=${program}
      -DPISTFIT_E2E_EMULATOR=${arg_EMULATOR} -DPISTFIT_E2E_FIXTURE=${arg_FIXTURE}
      "-DPISTFIT_E2E_OPTIONS=${options}" "-DPISTFIT_E2E_LABELS=${labels}"
      -DPISTFIT_E2E_CASES_ONLY=${arg_CASES_ONLY}
    ${build_command}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
  if(arg_CASES_ONLY)
    return()
  endif()
  # The runner's tests join this tree's; until its project is built a test
  # of that name fails in their place, so that none goes missing unseen.
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}-e2e-tests.cmake)
  file(WRITE ${include_file}
    "if(EXISTS \"${binary_dir}/CTestTestfile.cmake\")\n"
    "  subdirs(\"${binary_dir}\")\n"
    "else()\n"
    "  add_test(${name}/runner_NOT_BUILT ${CMAKE_COMMAND} -E false)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
