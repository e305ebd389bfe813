# pistfit_find_tool(VAR NAME [PATHS...]) sets VAR to the path of the
# program NAME; where it is missing, to a command that says so, which fails
# the test that runs it when CI is true and otherwise prints the line that
# pistfit_tool_skip (the tests' SKIP_REGULAR_EXPRESSION) marks as skipped.
set(pistfit_tool_skip "^pistfit: missing tool, skipped:")
function(pistfit_find_tool var name)
  find_program(PISTFIT_TOOL_${name} ${name} PATHS ${ARGN})
  if(PISTFIT_TOOL_${name})
    set(${var} ${PISTFIT_TOOL_${name}} PARENT_SCOPE)
  else()
    set(${var} ${CMAKE_COMMAND} -DTOOL=${name} -P ${PROJECT_SOURCE_DIR}/cmake/missing_tool.cmake
      PARENT_SCOPE)
  endif()
endfunction()
