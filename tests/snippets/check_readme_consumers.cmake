# Test: the README's ways in, as written, give a working module. Each block marked
# <!-- consumer: <way> --> (find_package, add_subdirectory, fetchcontent: CMake lines;
# pkg-config: shell lines) builds the README's typed quick start as `my_module` and runs it,
# with the README's example paths put where this test keeps things: /opt/zor (the install
# prefix) becomes an install of the build tree, /path/to/ZorInterfaces this source tree, and a
# FetchContent GIT_TAG this tree's commit (the fetch is skipped outside a git checkout).
# Arguments: -DSOURCE_DIR=... -DBUILD_DIR=... -DWORK_DIR=... -DGENERATOR=... -DCXX=...
cmake_minimum_required(VERSION 3.25)
include(${SOURCE_DIR}/tests/consumer/zor_step.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(READ ${SOURCE_DIR}/README.md readme)

# The blocks: way -> text.
string(REGEX MATCHALL "<!-- consumer: [a-z_-]+ -->\n```[a-z]+\n[^`]*```" blocks "${readme}")
set(ways)
foreach(block IN LISTS blocks)
  string(REGEX MATCH "^<!-- consumer: ([a-z_-]+) -->\n```[a-z]+\n(.*)```$" _ "${block}")
  set(way ${CMAKE_MATCH_1})
  set(text_${way} "${CMAKE_MATCH_2}")
  list(APPEND ways ${way})
endforeach()
foreach(way find_package add_subdirectory fetchcontent pkg-config)
  if(NOT way IN_LIST ways)
    message(FATAL_ERROR "README.md has no block marked <!-- consumer: ${way} -->")
  endif()
endforeach()

# The module: the README's first complete program, the typed quick start.
string(REGEX MATCH "<!-- snippet: program -->\n```cpp\n([^`]*)```" _ "${readme}")
file(WRITE ${WORK_DIR}/my_module.cpp "${CMAKE_MATCH_1}")

# The installed tree the package and pkg-config ways use.
set(prefix ${WORK_DIR}/opt)
zor_step("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

execute_process(COMMAND git -C ${SOURCE_DIR} rev-parse HEAD OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE no_git ERROR_QUIET)
foreach(way find_package add_subdirectory fetchcontent)
  if(way STREQUAL "fetchcontent" AND no_git)
    message(STATUS "fetchcontent: ${SOURCE_DIR} is no git checkout, skipped")
    continue()
  endif()
  set(text "${text_${way}}")
  string(REPLACE "/path/to/ZorInterfaces" "${SOURCE_DIR}" text "${text}")
  string(REGEX REPLACE "GIT_TAG +[^ )\n]+" "GIT_TAG ${commit}" text "${text}")
  set(project ${WORK_DIR}/${way})
  file(WRITE ${project}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(my_project LANGUAGES CXX)
add_executable(my_module ${WORK_DIR}/my_module.cpp)
${text}")
  zor_step("${way}: configure" ${CMAKE_COMMAND} -S ${project} -B ${project}/build -G ${GENERATOR}
           -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${prefix})
  zor_step("${way}: build" ${CMAKE_COMMAND} --build ${project}/build --target my_module --parallel 8)
  zor_step("${way}: run" ${project}/build/my_module)
endforeach()

find_program(PKG_CONFIG pkg-config)
if(PKG_CONFIG)
  set(text "${text_pkg-config}")
  string(REPLACE "/opt/zor" "${prefix}" text "${text}")
  string(REPLACE "c++ " "${CXX} " text "${text}")
  zor_step("pkg-config: build" bash -euo pipefail -c "cd ${WORK_DIR} && ${text}")
  zor_step("pkg-config: run" ${WORK_DIR}/my_module)
else()
  message(STATUS "pkg-config: not installed, skipped")
endif()
message(STATUS "the README's ways in (${ways}) build and run the typed quick start")
