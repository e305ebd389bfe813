# Run in place of a tool that was not found when the build was configured.
if("$ENV{CI}" STREQUAL "true")
  message(FATAL_ERROR "${TOOL} is needed and missing")
endif()
message("pistfit: missing tool, skipped: ${TOOL} (with CI=true this fails)")
