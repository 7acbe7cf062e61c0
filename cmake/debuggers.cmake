# Debugger support, installed with the development files (component Development): the gdb
# pretty-printers, as a module and an auto-load script that gdb runs when it loads the library,
# and, for the Windows build, the Visual Studio visualizers beside the headers.
get_filename_component(ZOR_DEBUGGERS_DIR ${CMAKE_CURRENT_LIST_DIR}/../debuggers ABSOLUTE)
if(WIN32)
  install(FILES ${ZOR_DEBUGGERS_DIR}/natvis/ZorInterfaces.natvis
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ZorInterfaces COMPONENT Development)
  return()
endif()

install(FILES ${ZOR_DEBUGGERS_DIR}/gdb/zorinterfaces_printers.py
  DESTINATION ${CMAKE_INSTALL_DATADIR}/ZorInterfaces/gdb COMPONENT Development)
# gdb looks for <datadir>/gdb/auto-load/<absolute path of the library>-gdb.py. The absolute path
# is known only at install time, when the prefix may still change (packaging sets its own), so
# the destination is made then.
set(ZOR_GDB_AUTOLOAD_NAME libZorInterfaces.so.${PROJECT_VERSION}-gdb.py)
install(CODE "
  set(zor_libdir \"${CMAKE_INSTALL_LIBDIR}\")
  set(zor_datadir \"${CMAKE_INSTALL_DATADIR}\")
  foreach(dir zor_libdir zor_datadir)
    if(NOT IS_ABSOLUTE \"\${\${dir}}\")
      set(\${dir} \"\${CMAKE_INSTALL_PREFIX}/\${\${dir}}\")
    endif()
  endforeach()
  file(INSTALL \"${ZOR_DEBUGGERS_DIR}/gdb/libZorInterfaces-gdb.py\"
    DESTINATION \"\${zor_datadir}/gdb/auto-load\${zor_libdir}\" RENAME ${ZOR_GDB_AUTOLOAD_NAME})
" COMPONENT Development)
