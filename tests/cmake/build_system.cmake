# The build as others meet it: a parent project that pulls the library in by add_subdirectory
# (with Unix Makefiles, so Ninja is shown not to be needed), and the library configured alone
# on a machine without GoogleTest.
if(CMAKE_CROSSCOMPILING)
  message(STATUS "parent_project_add_subdirectory and configure_without_gtest not added: native builds only")
  return()
endif()
add_test(NAME parent_project_add_subdirectory
  COMMAND ${CMAKE_COMMAND} -DZOR_SOURCE_DIR=${PROJECT_SOURCE_DIR} -DWORK_DIR=${PROJECT_BINARY_DIR}/parent-project
          -DPARENT_DIR=${PROJECT_SOURCE_DIR}/tests/parent -DCXX=${CMAKE_CXX_COMPILER}
          -P ${PROJECT_SOURCE_DIR}/tests/parent/run_parent.cmake)
# Through the default preset (Ninja) where Ninja is installed, else with this build's generator.
find_program(ZOR_NINJA ninja)
add_test(NAME configure_without_gtest
  COMMAND ${CMAKE_COMMAND} -DZOR_SOURCE_DIR=${PROJECT_SOURCE_DIR} -DWORK_DIR=${PROJECT_BINARY_DIR}/no-gtest
          -DGENERATOR=${CMAKE_GENERATOR} -DCXX=${CMAKE_CXX_COMPILER} "-DPRESET=$<$<BOOL:${ZOR_NINJA}>:default>"
          -P ${PROJECT_SOURCE_DIR}/tests/parent/run_without_gtest.cmake)
