# pkg-config file for builds that do not use CMake: `pkg-config --cflags --libs ZorInterfaces`.
# HOSTSYS is listed in Libs because the inline checks of the installed headers call it directly.
#
# The file is written at install time, so it names the prefix the tree is actually installed
# to (`cmake --install <build> --prefix <dir>` included), and is then installed like any file.
set(ZOR_PC_FILE ${CMAKE_BINARY_DIR}/pkgconfig/ZorInterfaces.pc)
foreach(kind LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${kind}}")
    set(ZOR_PC_${kind} "${CMAKE_INSTALL_${kind}}")
  else()
    set(ZOR_PC_${kind} "\${prefix}/${CMAKE_INSTALL_${kind}}")
  endif()
endforeach()
install(CODE "
  set(ZOR_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  set(ZOR_PC_LIBDIR [[${ZOR_PC_LIBDIR}]])
  set(ZOR_PC_INCLUDEDIR [[${ZOR_PC_INCLUDEDIR}]])
  set(PROJECT_VERSION [[${PROJECT_VERSION}]])
  configure_file([[${CMAKE_SOURCE_DIR}/cmake/ZorInterfaces.pc.in]] [[${ZOR_PC_FILE}]] @ONLY)
")
install(FILES ${ZOR_PC_FILE} DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
