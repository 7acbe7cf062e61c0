# pkg-config file for builds that do not use CMake: `pkg-config --cflags --libs ZorInterfaces`.
# HOSTSYS is listed in Libs because the inline checks of the installed headers call it directly.
#
# The prefix is found from the file's own place (${pcfiledir}), so an installed tree still
# works after it is moved or unpacked elsewhere. A build for the system prefix /usr (what the
# Debian packages are made from) writes its paths as installed, as system .pc files do
# (-I/usr/include/ZorInterfaces); so does an absolute install libdir, which names no place
# relative to the prefix.
set(ZOR_PC_FILE ${PROJECT_BINARY_DIR}/pkgconfig/ZorInterfaces.pc)
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr" OR IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(ZOR_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH ZOR_PC_UP /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
  string(REGEX REPLACE "/$" "" ZOR_PC_UP "${ZOR_PC_UP}")
  set(ZOR_PC_PREFIX "\${pcfiledir}/${ZOR_PC_UP}")
endif()
foreach(kind LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${kind}}")
    set(ZOR_PC_${kind} "${CMAKE_INSTALL_${kind}}")
  elseif(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(ZOR_PC_${kind} "/usr/${CMAKE_INSTALL_${kind}}")
  else()
    set(ZOR_PC_${kind} "\${prefix}/${CMAKE_INSTALL_${kind}}")
  endif()
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/cmake/ZorInterfaces.pc.in ${ZOR_PC_FILE} @ONLY)
install(FILES ${ZOR_PC_FILE} DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT Development)
