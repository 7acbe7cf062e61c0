# The installed package serves a consumer project through find_package.
add_test(NAME consumer_cmake_package
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DWORK_DIR=${CMAKE_BINARY_DIR}/consumer-cmake
          -DSOURCE_DIR=${CMAKE_SOURCE_DIR}/tests/consumer -P ${CMAKE_SOURCE_DIR}/tests/consumer/run_consumer.cmake)
