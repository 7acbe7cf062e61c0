# ZorEnv: the debug-object module (class "XELZorEnvDebug"), loaded by the host layer on demand.
# Built into the common lib dir, where HOSTSYS looks first, and installed beside the library.
add_library(ZorEnv MODULE ${CMAKE_SOURCE_DIR}/ZorEnv/XELZorEnvDebug.cpp)
target_link_libraries(ZorEnv PRIVATE ZorInterfaces)
set_target_properties(ZorEnv PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS ZorEnv LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
