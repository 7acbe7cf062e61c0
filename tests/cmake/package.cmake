# `cpack -G DEB` in a build for /usr writes the runtime, development and debug-symbol packages,
# each with its files and its dependencies, clean under lintian when it is installed
# (tests/package/check_deb.cmake says what is checked).
find_program(ZOR_DPKG_DEB dpkg-deb)
find_program(ZOR_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(ZOR_LINTIAN lintian)
find_program(ZOR_READELF readelf)
if(WIN32 OR NOT PROJECT_IS_TOP_LEVEL OR NOT ZOR_DPKG_DEB OR NOT ZOR_DPKG_SHLIBDEPS)
  message(STATUS "package_deb not added: needs dpkg-deb and dpkg-shlibdeps (dpkg-dev) and a native build")
  return()
endif()
add_test(NAME package_deb
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DWORK_DIR=${PROJECT_BINARY_DIR}/package-deb
          -DGENERATOR=${CMAKE_GENERATOR} -DCXX=${CMAKE_CXX_COMPILER} -DDPKG_DEB=${ZOR_DPKG_DEB}
          -DVERSION=${PROJECT_VERSION} -DMAJOR=${PROJECT_VERSION_MAJOR}
          "-DLINTIAN=$<$<BOOL:${ZOR_LINTIAN}>:${ZOR_LINTIAN}>" "-DREADELF=$<$<BOOL:${ZOR_READELF}>:${ZOR_READELF}>"
          -P ${PROJECT_SOURCE_DIR}/tests/package/check_deb.cmake)
set_tests_properties(package_deb PROPERTIES TIMEOUT 600)
