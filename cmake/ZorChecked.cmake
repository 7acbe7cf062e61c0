# The checked library: the same sources compiled with XELZOR_CHECKED, so every iterator it is
# handed is checked against the live bodies and their live positions (see the README section
# on hunting iterator misuse). Two switches:
#   ZOR_CHECKED                 the whole build (shared and static library, so every test
#                               and tool) is the checked variant;
#   ZOR_BUILD_CHECKED_LIBRARY   also build a checked shared library beside the normal one, with
#                               the same file name, SONAME and exports, in lib/zorinterfaces-checked
#                               (Windows: bin/zorinterfaces-checked), installed the same way
#                               under the library directory (Windows: the binary directory).
# The normal library is compiled exactly as without this file.
option(ZOR_CHECKED "Build everything as the checked variant of the library" OFF)
if(PROJECT_IS_TOP_LEVEL)
  set(ZOR_CHECKED_LIBRARY_DEFAULT ON)
else()
  set(ZOR_CHECKED_LIBRARY_DEFAULT OFF)
endif()
option(ZOR_BUILD_CHECKED_LIBRARY "Also build the checked drop-in shared library" ${ZOR_CHECKED_LIBRARY_DEFAULT})

set(ZOR_CHECKED_DIRNAME zorinterfaces-checked)

# The bookkeeping source (_XELZorChecked.cpp, in the library's source list) is empty unless
# XELZOR_CHECKED is defined, so the normal library carries it at no cost.

if(ZOR_CHECKED)
  # Bodies have extra members in the checked build: whoever includes their headers (the unit
  # tests through the static library) compiles with the same definition.
  target_compile_definitions(ZorInterfacesObjects PUBLIC XELZOR_CHECKED)
  target_compile_definitions(ZorInterfacesStatic INTERFACE XELZOR_CHECKED)
endif()

if(ZOR_BUILD_CHECKED_LIBRARY)
  add_library(ZorInterfacesChecked SHARED ${ZOR_SOURCES})
  # Compiled as the normal library's objects are, plus the checking definition; its users see
  # the normal library's include directories.
  target_compile_definitions(ZorInterfacesChecked PRIVATE
    $<TARGET_PROPERTY:ZorInterfacesObjects,COMPILE_DEFINITIONS> XELZOR_CHECKED)
  target_compile_options(ZorInterfacesChecked PRIVATE $<TARGET_PROPERTY:ZorInterfacesObjects,COMPILE_OPTIONS>)
  target_include_directories(ZorInterfacesChecked
    PUBLIC $<TARGET_PROPERTY:ZorInterfaces,INTERFACE_INCLUDE_DIRECTORIES>
    PRIVATE $<TARGET_PROPERTY:ZorInterfacesObjects,INCLUDE_DIRECTORIES>)
  target_link_libraries(ZorInterfacesChecked PUBLIC HOSTSYS)
  set_target_properties(ZorInterfacesChecked PROPERTIES INTERPROCEDURAL_OPTIMIZATION "${ZOR_LTO}")
  # Found in place of the normal library through the library path, it finds the host layer
  # one directory up.
  set_target_properties(ZorInterfacesChecked PROPERTIES
    OUTPUT_NAME ZorInterfaces
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib/${ZOR_CHECKED_DIRNAME}
    ARCHIVE_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib/${ZOR_CHECKED_DIRNAME}
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin/${ZOR_CHECKED_DIRNAME}
    INSTALL_RPATH "$ORIGIN/..:$ORIGIN")
  install(TARGETS ZorInterfacesChecked
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/${ZOR_CHECKED_DIRNAME} COMPONENT Runtime
            NAMELINK_COMPONENT Development
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}/${ZOR_CHECKED_DIRNAME} COMPONENT Development
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}/${ZOR_CHECKED_DIRNAME} COMPONENT Runtime)
endif()
