# Puts the package's files into a folder of their own, with modes that do
# not depend on the umask of the clone, and packs it with npm pack.
#   cmake -DNPM=... -DSTAGE=DIR -DDESTINATION=DIR -DMANIFEST=FILE -DCOMMAND=NAME -P pack.cmake
# (MANIFEST: a line NAME=SOURCE for each file; COMMAND: the one that runs.)
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
file(STRINGS ${MANIFEST} entries)
foreach(entry IN LISTS entries)
  string(REGEX MATCH "^([^=]+)=(.+)$" matched "${entry}")
  if(NOT matched)
    message(FATAL_ERROR "pack.cmake: '${entry}' is not NAME=SOURCE")
  endif()
  set(name ${CMAKE_MATCH_1})
  file(COPY_FILE ${CMAKE_MATCH_2} ${STAGE}/${name})
  if(name STREQUAL COMMAND)
    file(CHMOD ${STAGE}/${name} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
      GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  else()
    file(CHMOD ${STAGE}/${name} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()
file(CHMOD ${STAGE} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)

# No registry is needed, nor any file of the user's: npm's cache and logs
# stay in the build tree.
execute_process(COMMAND ${NPM} pack --pack-destination ${DESTINATION} --ignore-scripts --offline
    --cache ${STAGE}-cache --logs-max=0 --silent
  WORKING_DIRECTORY ${STAGE}
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "npm pack failed in ${STAGE}")
endif()
