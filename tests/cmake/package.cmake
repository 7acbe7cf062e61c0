# `cpack -G DEB` writes the runtime and development packages, each with its files and its
# dependencies (tests/package/check_deb.cmake says which).
find_program(ZOR_DPKG_DEB dpkg-deb)
find_program(ZOR_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(WIN32 OR NOT PROJECT_IS_TOP_LEVEL OR NOT ZOR_DPKG_DEB OR NOT ZOR_DPKG_SHLIBDEPS)
  message(STATUS "package_deb not added: needs dpkg-deb and dpkg-shlibdeps (dpkg-dev) and a native build")
  return()
endif()
add_test(NAME package_deb
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DWORK_DIR=${PROJECT_BINARY_DIR}/package-deb
          -DCPACK=${CMAKE_CPACK_COMMAND} -DDPKG_DEB=${ZOR_DPKG_DEB} -DLIBDIR=${CMAKE_INSTALL_LIBDIR}
          -DVERSION=${PROJECT_VERSION} -DMAJOR=${PROJECT_VERSION_MAJOR}
          -P ${PROJECT_SOURCE_DIR}/tests/package/check_deb.cmake)
set_tests_properties(package_deb PROPERTIES RESOURCE_LOCK zor_install_tree)
