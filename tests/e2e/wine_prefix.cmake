# A fresh Wine prefix at PREFIX, ready for programs: cmake -DWINE=...
# -DWINESERVER=... -DPREFIX=... -P wine_prefix.cmake
file(REMOVE_RECURSE ${PREFIX})
set(ENV{WINEPREFIX} ${PREFIX})
set(ENV{WINEDEBUG} -all)
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")
execute_process(COMMAND ${WINE} wineboot --init RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "wineboot --init in ${PREFIX} ended with ${status}")
endif()
execute_process(COMMAND ${WINESERVER} -w)
