# Makes one CommonJS file of an ES module and the modules it imports, with
# esbuild; a warning of esbuild's fails it.
#   cmake -DESBUILD=... -DSOURCE_DIR=DIR -DENTRY=FILE -DTARGET=NAME -DOUTPUT=FILE -P bundle.cmake
# (ENTRY: the module, relative to SOURCE_DIR, where esbuild runs, so that the
# paths it notes in the file are the same in every clone; TARGET: the
# oldest Node the file must run on, as esbuild names it.)
execute_process(COMMAND ${ESBUILD} ${ENTRY} --bundle --format=cjs --platform=node --target=${TARGET}
    --charset=utf8 --log-level=warning --outfile=${OUTPUT}
  WORKING_DIRECTORY ${SOURCE_DIR}
  RESULT_VARIABLE failed
  ERROR_VARIABLE warnings)
if(failed OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "esbuild on ${ENTRY} failed or warned:\n${warnings}")
endif()
