# Install rules, added when ZOR_INSTALL is on (the default for the top-level project; a parent
# that builds the library as part of itself turns it on to install the library with its own
# files). Components: Runtime (shared libraries and modules) and Development (headers,
# link-time library names, the static library when built, CMake package, pkg-config file,
# debugger support, the API reference when built).
set(zor_targets HOSTSYS ZorInterfaces)
if(ZOR_BUILD_STATIC_LIBRARY)
  list(APPEND zor_targets ZorInterfacesStatic)
endif()
install(TARGETS ${zor_targets} EXPORT ZorInterfacesTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
# The debug-object module is loaded by name (lib<module>.so, no version, no SONAME) from the
# directory of libHOSTSYS.so, so it is installed beside it.
install(TARGETS ZorEnv
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
if(TARGET ZorInterfacesChecked)
  install(TARGETS ZorInterfacesChecked
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/${ZOR_CHECKED_DIRNAME} COMPONENT Runtime
            NAMELINK_COMPONENT Development
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}/${ZOR_CHECKED_DIRNAME} COMPONENT Development
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}/${ZOR_CHECKED_DIRNAME} COMPONENT Runtime)
endif()
install(FILES ${ZOR_PUBLIC_HEADERS} ${PROJECT_SOURCE_DIR}/HOSTSYS/HOSTSYS.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ZorInterfaces COMPONENT Development)
install(EXPORT ZorInterfacesTargets NAMESPACE ZorInterfaces:: FILE ZorInterfacesTargets.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/ZorInterfaces COMPONENT Development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/ZorInterfacesConfig.cmake.in
  ${PROJECT_BINARY_DIR}/ZorInterfacesConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/ZorInterfaces)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ZorInterfacesConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ZorInterfacesConfig.cmake ${PROJECT_BINARY_DIR}/ZorInterfacesConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/ZorInterfaces COMPONENT Development)
