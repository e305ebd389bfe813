# The release: every artifact that ships, each built from the commit checked
# out (its files as `git archive` gives them, never the working tree's
# edits), written to dist/ at the top of the source tree with SHA256SUMS
# over all of it; then the tests of what dist/ holds. The steps are in
# release.sh; here is what each makes and needs, so that they run side by
# side.
include(${CMAKE_CURRENT_LIST_DIR}/architectures.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/source_date_epoch.cmake)

if(NOT CMAKE_HOST_SYSTEM_PROCESSOR STREQUAL "x86_64")
  message(FATAL_ERROR "The release is made on amd64 (x86_64), the machine the cross compilers "
    "of cmake/architectures.txt run on; this one is ${CMAKE_HOST_SYSTEM_PROCESSOR}")
endif()
set(native_arch amd64)
set(version ${PROJECT_VERSION})
set(release_dir ${CMAKE_BINARY_DIR})
set(out ${release_dir}/out)
set(dist ${PROJECT_SOURCE_DIR}/dist)
set(step bash ${CMAKE_CURRENT_LIST_DIR}/release.sh)

# The commit's tree, exported at each configuration.
find_package(Git REQUIRED)
execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} rev-parse --verify HEAD
  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "The release is made from a commit, and ${PROJECT_SOURCE_DIR} has none")
endif()
execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} status --porcelain
    --untracked-files=no
  OUTPUT_VARIABLE edits OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT edits STREQUAL "")
  message(WARNING "The release is made from commit ${commit}: the working tree's "
    "uncommitted changes are not in it")
endif()
set(export ${release_dir}/source/pistfit-${version})
file(REMOVE_RECURSE ${release_dir}/source)
file(MAKE_DIRECTORY ${release_dir}/source)
execute_process(
  COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} archive --format=tar
    --prefix=pistfit-${version}/ ${commit}
  COMMAND tar -xf - -C ${release_dir}/source
  RESULTS_VARIABLE failed)
if(NOT failed STREQUAL "0;0")
  message(FATAL_ERROR "The commit ${commit} could not be exported (git archive | tar: ${failed})")
endif()
file(WRITE ${release_dir}/commit "${commit}\n")
set(exported ${release_dir}/commit)

set(artifacts)
# add_release_step(STEP LOG OUTPUT... ARGS ARG...): the OUTPUTs made by
# release.sh STEP, its work kept in logs/LOG.log.
function(add_release_step step_name log_name)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "ARGS")
  add_custom_command(OUTPUT ${arg_UNPARSED_ARGUMENTS}
    COMMAND ${step} ${step_name} ${release_dir}/logs/${log_name}.log ${arg_ARGS}
    DEPENDS ${exported} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/release.sh
    COMMENT "release: ${log_name}" VERBATIM)
  set(artifacts ${artifacts} ${arg_UNPARSED_ARGUMENTS} PARENT_SCOPE)
endfunction()

set(source_tarball ${out}/pistfit-${version}.tar.gz)
add_release_step(source pistfit-${version}.tar.gz ${source_tarball}
  ARGS ${export} ${source_tarball} ${pistfit_source_date_epoch})

foreach(arch ${native_arch} ${pistfit_architectures})
  set(static_${arch} ${out}/pistfit-${version}-linux-${arch}.tar.gz)
  add_release_step(static linux-${arch} ${static_${arch}}
    ARGS ${export} ${release_dir}/builds/linux-${arch} ${arch} ${release_dir}/stage/${arch}
      ${static_${arch}} ${pistfit_source_date_epoch})
endforeach()

set(deb_architectures ${native_arch} ${pistfit_release_architectures})
foreach(arch ${deb_architectures})
  set(deb_${arch} ${out}/pistfit_${version}_${arch}.deb)
  add_release_step(deb deb-${arch} ${deb_${arch}}
    ARGS ${export} ${release_dir}/deb/${arch} ${arch} ${deb_${arch}})
endforeach()

set(windows_zip ${out}/pistfit-${version}-windows-x86_64.zip)
add_release_step(windows windows ${windows_zip} ARGS ${export} ${release_dir}/builds/windows ${windows_zip})

set(npm_tarball ${out}/pistfit-${version}.tgz)
set(site_zip ${out}/pistfit-site-${version}.zip)
add_release_step(wasm wasm ${npm_tarball} ${site_zip}
  ARGS ${export} ${release_dir}/builds/wasm ${npm_tarball} ${site_zip} ${pistfit_source_date_epoch})

add_custom_command(OUTPUT ${dist}/SHA256SUMS
  COMMAND ${step} dist ${release_dir}/logs/dist.log ${dist} ${artifacts}
  DEPENDS ${artifacts} ${CMAKE_CURRENT_LIST_DIR}/release.sh
  COMMENT "release: dist/ and its SHA256SUMS" VERBATIM)
add_custom_target(release ALL DEPENDS ${dist}/SHA256SUMS)

# The tests of what dist/ holds: the runner of the end-to-end table, built
# for this machine, and the table as JSON.
enable_testing()
find_package(GTest REQUIRED)
find_package(Python3 COMPONENTS Interpreter REQUIRED)
include(${PROJECT_SOURCE_DIR}/tests/e2e/runner.cmake)
pistfit_e2e_runner(pistfit_warnings)
pistfit_e2e_cases_json(pistfit_warnings)
set(tests ${PROJECT_SOURCE_DIR}/tests/packaging)

add_test(NAME release/dist COMMAND bash ${tests}/dist_test.sh ${dist} ${version}
  ${pistfit_source_date_epoch} ${exported} ${export} ${release_dir}/builds/wasm/site
  ${CMAKE_CURRENT_LIST_DIR}/release.sh
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
set_tests_properties(release/dist PROPERTIES LABELS release)

# Each package unpacked and checked, then the end-to-end table run on its
# program: for another architecture under qemu-user, with the C library
# the package depends on, that architecture's libc6 (which its build
# installed beside this machine's), as on a Debian system of its own. The
# cross compiler's older copy under /usr/<triple> is not used: its loader
# would take the newer libc6's libc.so.6, and the two do not mix.
foreach(arch ${deb_architectures})
  set(unpacked ${release_dir}/unpacked/${arch})
  add_test(NAME release/deb-${arch}/package
    COMMAND bash ${tests}/release_deb_test.sh ${dist}/pistfit_${version}_${arch}.deb ${arch}
      ${version} ${unpacked} ${export})
  set_tests_properties(release/deb-${arch}/package PROPERTIES LABELS "release;${arch}"
    FIXTURES_SETUP deb-${arch})
  if(arch STREQUAL "${native_arch}")
    pistfit_e2e_target(release/deb-${arch} native ${unpacked}/usr/bin/pistfit FIXTURE deb-${arch}
      LABELS release)
  else()
    find_program(PISTFIT_QEMU_${arch} ${pistfit_${arch}_qemu} REQUIRED)
    pistfit_e2e_target(release/deb-${arch} qemu ${unpacked}/usr/bin/pistfit
      EMULATOR ${PISTFIT_QEMU_${arch}} FIXTURE deb-${arch} LABELS release)
  endif()
endforeach()

# Each static program, from its tarball, under qemu-user with nothing of
# the system: no root for its libraries, no environment.
set(pistfit_${native_arch}_qemu qemu-x86_64)
foreach(arch ${native_arch} ${pistfit_architectures})
  find_program(PISTFIT_QEMU_${arch} ${pistfit_${arch}_qemu} REQUIRED)
  add_test(NAME release/static-${arch}
    COMMAND ${Python3_EXECUTABLE} ${tests}/static_tarball_test.py
      ${dist}/pistfit-${version}-linux-${arch}.tar.gz ${PISTFIT_QEMU_${arch}}
      ${CMAKE_BINARY_DIR}/e2e_cases.json ${pistfit_source_date_epoch} ${export})
  set_tests_properties(release/static-${arch} PROPERTIES LABELS "release;${arch}")
endforeach()
