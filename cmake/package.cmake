# Debian packages from a build tree: `cpack -G DEB` (in the build directory) writes
#   libzorinterfaces<major>  Runtime:     the shared libraries and the debug-object module
#   libzorinterfaces-dev     Development: headers, link-time names, CMake package, pkg-config
#                                         file and debugger support; needs the runtime package
#                                         of the same version
# Only for the top-level project: a parent's own CPack set-up stays its own.
if(NOT PROJECT_IS_TOP_LEVEL OR NOT ZOR_INSTALL)
  return()
endif()
set(ZOR_PACKAGE_CONTACT "ZorInterfaces developers <zorinterfaces@localhost>"
    CACHE STRING "Maintainer written into the packages")

set(CPACK_PACKAGE_NAME zorinterfaces)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ZOR_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Type-erased containers of void* elements, one iterator for all of them, element policies and diagnostics")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_COMPONENTS_ALL Runtime Development)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS Runtime)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libzorinterfaces${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# The system libraries the runtime needs, as dpkg-shlibdeps (dpkg-dev) finds them; and a
# shlibs file, so packages built against it depend on it in turn.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libzorinterfaces-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
include(CPack)
