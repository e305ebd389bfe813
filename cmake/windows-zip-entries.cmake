# Run by CPack before it packs the ZIP: every entry gets the sources' time
# and fixed permissions, and the ZIP's DOS times are written in UTC, so that
# the ZIP's bytes depend on neither the build's time and time zone nor its
# umask.
set(ENV{TZ} UTC0)
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY "${entry}" OR entry MATCHES "\\.exe$")
    file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
      GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  else()
    file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
  execute_process(COMMAND touch -h -d "@${CPACK_PISTFIT_SOURCE_DATE_EPOCH}" "${entry}"
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
