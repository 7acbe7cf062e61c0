# The build files list every source, header and unit test on disk by name: a file left out
# of a list would be silently not compiled, installed or run.
# The lists are written when the whole directory is read, so that the fragments included after
# this one (the typed tests' typed.cmake) have named their files.
function(zor_write_listed_files)
  set(zor_unit_paths ${ZOR_UNIT_SOURCES} ${ZOR_UNIT_PROGRAM_SOURCES})
  list(TRANSFORM zor_unit_paths PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE zor_unit_paths)
  file(WRITE ${PROJECT_BINARY_DIR}/zor_listed_files.cmake
    "set(LISTED [[${ZOR_SOURCES};${ZOR_PUBLIC_HEADERS};${zor_unit_paths};${ZOR_TYPED_LISTED}]])\n")
endfunction()
cmake_language(DEFER CALL zor_write_listed_files)
add_test(NAME build_files_list_every_source
  COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DLISTED_FILE=${PROJECT_BINARY_DIR}/zor_listed_files.cmake
          -P ${PROJECT_SOURCE_DIR}/tests/cmake/check_listed.cmake)

# The build as others meet it: a parent project that pulls the library in by add_subdirectory
# (with Unix Makefiles, so Ninja is shown not to be needed), installs with or without the
# library's files and compiles it under strict warnings; and the library configured alone on a
# machine without GoogleTest.
if(CMAKE_CROSSCOMPILING)
  message(STATUS "parent_project_add_subdirectory and configure_without_gtest not added: native builds only")
  return()
endif()
add_test(NAME parent_project_add_subdirectory
  COMMAND ${CMAKE_COMMAND} -DZOR_SOURCE_DIR=${PROJECT_SOURCE_DIR} -DWORK_DIR=${PROJECT_BINARY_DIR}/parent-project
          -DPARENT_DIR=${PROJECT_SOURCE_DIR}/tests/parent -DCXX=${CMAKE_CXX_COMPILER}
          -P ${PROJECT_SOURCE_DIR}/tests/parent/run_parent.cmake)
# The library's sources compiled with a parent's strict warnings as errors.
add_test(NAME parent_project_strict_flags
  COMMAND ${CMAKE_COMMAND} -DZOR_SOURCE_DIR=${PROJECT_SOURCE_DIR} -DWORK_DIR=${PROJECT_BINARY_DIR}/parent-strict
          -DPARENT_DIR=${PROJECT_SOURCE_DIR}/tests/parent -DCXX=${CMAKE_CXX_COMPILER} -DSTRICT=ON
          -P ${PROJECT_SOURCE_DIR}/tests/parent/run_parent.cmake)
# Through the default preset (Ninja) where Ninja is installed, else with this build's generator.
find_program(ZOR_NINJA ninja)
add_test(NAME configure_without_gtest
  COMMAND ${CMAKE_COMMAND} -DZOR_SOURCE_DIR=${PROJECT_SOURCE_DIR} -DWORK_DIR=${PROJECT_BINARY_DIR}/no-gtest
          -DGENERATOR=${CMAKE_GENERATOR} -DCXX=${CMAKE_CXX_COMPILER} "-DPRESET=$<$<BOOL:${ZOR_NINJA}>:default>"
          -P ${PROJECT_SOURCE_DIR}/tests/parent/run_without_gtest.cmake)

# The API reference builds without a Doxygen warning and no member shows another member's text
# (docs/check_reference.py over Doxygen's XML); the `docs` target does both.
find_package(Doxygen QUIET)
if(DOXYGEN_FOUND AND PROJECT_IS_TOP_LEVEL)
  add_test(NAME api_reference COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target docs)
  # It rewrites docs/html, which the install tests copy: never beside them.
  set_tests_properties(api_reference PROPERTIES TIMEOUT 300 RESOURCE_LOCK zor_install_tree)
endif()
