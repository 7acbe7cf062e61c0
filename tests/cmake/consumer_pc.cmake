# The installed pkg-config file serves a build without CMake: the consumer program compiled
# with `pkg-config --cflags --libs ZorInterfaces` alone.
find_program(ZOR_PKG_CONFIG pkg-config)
if(ZOR_PKG_CONFIG AND NOT WIN32)
  add_test(NAME consumer_pkg_config
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DWORK_DIR=${PROJECT_BINARY_DIR}/consumer-pc
            -DSOURCE=${PROJECT_SOURCE_DIR}/tests/consumer/main.cpp -DLIBDIR=${CMAKE_INSTALL_LIBDIR}
            -DPKG_CONFIG=${ZOR_PKG_CONFIG} -DCXX=${CMAKE_CXX_COMPILER} -DSANITIZE=${ZOR_SANITIZE}
            -P ${PROJECT_SOURCE_DIR}/tests/consumer-pc/run_consumer_pc.cmake)
  set_tests_properties(consumer_pkg_config PROPERTIES RESOURCE_LOCK zor_install_tree)
else()
  message(STATUS "consumer_pkg_config not added: needs pkg-config and a non-Windows target")
endif()
