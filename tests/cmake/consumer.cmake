# The installed package serves a consumer project through find_package.
add_test(NAME consumer_cmake_package
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DWORK_DIR=${PROJECT_BINARY_DIR}/consumer-cmake
          -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/tests/consumer "-DGENERATOR=${CMAKE_GENERATOR}"
          "-DTOOLCHAIN_FILE=$<$<BOOL:${CMAKE_CROSSCOMPILING}>:${CMAKE_TOOLCHAIN_FILE}>"
          "-DEMULATOR=$<$<BOOL:${CMAKE_CROSSCOMPILING}>:${CMAKE_CROSSCOMPILING_EMULATOR}>"
          -P ${PROJECT_SOURCE_DIR}/tests/consumer/run_consumer.cmake)
# Consumer tests install the same build tree: one at a time.
set_tests_properties(consumer_cmake_package PROPERTIES RESOURCE_LOCK zor_install_tree)
