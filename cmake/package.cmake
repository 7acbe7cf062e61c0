# Debian packages: `cpack -G DEB` in a build configured for the system prefix
# (-DCMAKE_INSTALL_PREFIX=/usr, where GNUInstallDirs picks the multiarch library directory,
# e.g. lib/x86_64-linux-gnu) writes
#   libzorinterfaces<major>          Runtime:     the shared libraries (stripped), the checked
#                                                 drop-in and the debug-object module
#   libzorinterfaces<major>-dbgsym   their debug symbols (.ddeb), by build id
#   libzorinterfaces-dev             Development: headers, link-time names, CMake package,
#                                                 pkg-config file, debugger support and the
#                                                 API reference; needs the runtime package of
#                                                 the same version
# A build for another prefix refuses to make them. Only for the top-level project: a parent's
# own CPack set-up stays its own.
if(NOT PROJECT_IS_TOP_LEVEL OR NOT ZOR_INSTALL)
  return()
endif()
# A placeholder (example.org is reserved for examples): whoever publishes the packages sets
# the real maintainer.
set(ZOR_PACKAGE_CONTACT "ZorInterfaces developers <zorinterfaces@example.org>"
    CACHE STRING "Maintainer written into the packages")

set(CPACK_PACKAGE_NAME zorinterfaces)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ZOR_PACKAGE_CONTACT}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Each package is a group of two components: the files every install has (Runtime,
# Development) and the files only a Debian package has (DebianRuntime, DebianDevelopment: the
# documentation folder named after the package and the lintian override), which a plain
# `cmake --install` leaves out. A group has the name of its first component, so the per-package
# settings below (CPACK_DEBIAN_RUNTIME_..., CPACK_DEBIAN_DEVELOPMENT_...) name the group.
set(CPACK_COMPONENTS_ALL Runtime DebianRuntime Development DebianDevelopment)
set(CPACK_COMPONENT_RUNTIME_GROUP Runtime)
set(CPACK_COMPONENT_DEBIANRUNTIME_GROUP Runtime)
set(CPACK_COMPONENT_DEVELOPMENT_GROUP Development)
set(CPACK_COMPONENT_DEBIANDEVELOPMENT_GROUP Development)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS Runtime)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# Each description: the synopsis, then paragraphs (CPack indents them and writes the
# blank lines between them as " .").
set(zor_description_body
"ZorInterfaces gives the modules of a host application a vector, a doubly
linked list, a hash set, a hash map and a hash multimap of void* elements, one
iterator type that walks them all, element policies that decide how elements
are stored and released, and diagnostics: fatal precondition checks, debug
switches, tracing and abend logging.")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libzorinterfaces${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "type-erased containers of void* elements - shared libraries
${zor_description_body}

This package holds the shared libraries libZorInterfaces and libHOSTSYS, the
checked drop-in library in zorinterfaces-checked/ and the debug-object module
libZorEnv.so, which the host layer loads by name.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libzorinterfaces-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "type-erased containers of void* elements - development files
${zor_description_body}

This package holds the headers, the link-time library names, the CMake
package, the pkg-config file, the gdb pretty-printers and the API reference.")
# Debug symbols apart: CPack strips the libraries it packs (no CPACK_STRIP_FILES, which would
# strip them before it could) and puts their symbols in a -dbgsym package.
set(CPACK_DEBIAN_RUNTIME_DEBUGINFO_PACKAGE ON)
# The system libraries the runtime needs, as dpkg-shlibdeps (dpkg-dev) finds them.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)

# Control files of the runtime package, written here rather than generated: the shlibs file
# names each SONAME once (the checked drop-in has the normal library's SONAME, and the
# debug-object module has none: it is loaded by name, not linked), and ldconfig runs through
# its trigger, not from maintainer scripts.
set(zor_control ${PROJECT_BINARY_DIR}/package/control)
set(zor_runtime_package ${CPACK_DEBIAN_RUNTIME_PACKAGE_NAME})
set(zor_shlibs)
foreach(lib ZorInterfaces HOSTSYS)
  string(APPEND zor_shlibs "lib${lib} ${PROJECT_VERSION_MAJOR} ${zor_runtime_package} (>= ${PROJECT_VERSION})\n")
endforeach()
file(WRITE ${zor_control}/shlibs "${zor_shlibs}")
file(WRITE ${zor_control}/triggers "activate-noawait ldconfig\n")
foreach(script postinst postrm)
  file(WRITE ${zor_control}/${script} "#!/bin/sh\nset -e\n")
  file(CHMOD ${zor_control}/${script} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
       GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
    ${zor_control}/shlibs ${zor_control}/triggers ${zor_control}/postinst ${zor_control}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Each package's documentation folder: the copyright file, the Debian changelog (this release,
# pointing to the project's CHANGELOG.md, installed with the development files) and, for the
# runtime, the lintian override that states what libZorEnv.so is. Debian-only: installed into
# the packages (EXCLUDE_FROM_ALL: only when CPack asks for their component by name).
string(TIMESTAMP zor_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(zor_doc ${PROJECT_BINARY_DIR}/package/doc)
file(WRITE ${zor_doc}/changelog "zorinterfaces (${PROJECT_VERSION}) unstable; urgency=medium

  * Release ${PROJECT_VERSION}; the changes are in
    /usr/share/doc/libzorinterfaces-dev/CHANGELOG.md.

 -- ${ZOR_PACKAGE_CONTACT}  ${zor_date}
")
find_program(ZOR_GZIP gzip)
if(ZOR_GZIP)
  execute_process(COMMAND ${ZOR_GZIP} -9nf ${zor_doc}/changelog)
  foreach(component Runtime Development)
    string(TOUPPER ${component} upper)
    set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
    install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright ${zor_doc}/changelog.gz
      DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT Debian${component} EXCLUDE_FROM_ALL)
  endforeach()
endif()
install(FILES ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME} COMPONENT DebianDevelopment
  EXCLUDE_FROM_ALL)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/lintian-overrides.in
  ${PROJECT_BINARY_DIR}/package/lintian/${zor_runtime_package} @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/lintian/${zor_runtime_package}
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides COMPONENT DebianRuntime EXCLUDE_FROM_ALL)

# Packages install into /usr: a build for another prefix (the default /usr/local included)
# says how to make them instead of writing packages into a non-system layout.
if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/package/refuse.cmake)
  file(WRITE ${CPACK_PROJECT_CONFIG_FILE} "if(CPACK_GENERATOR STREQUAL \"DEB\")
  message(FATAL_ERROR \"Debian packages are made from a build for /usr: configure with -DCMAKE_INSTALL_PREFIX=/usr \"
          \"(the libraries then land in the multiarch directory, /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE})\")
endif()
")
endif()
# After CPack: the packages are finished (tools of this CMake version leave a few details
# of the control files off the Debian rules: see the script).
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian/finish_packages.cmake)
include(CPack)
