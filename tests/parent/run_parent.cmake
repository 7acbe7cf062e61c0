cmake_minimum_required(VERSION 3.25)
# Configures, builds and runs the parent project in tests/parent against the library's sources,
# then installs it: the parent's install holds only its own program unless it turns the
# library's install switch on (ZOR_INSTALL), and then the library's files with the static
# library it asked for (ZOR_BUILD_STATIC_LIBRARY). With -DSTRICT=ON it only builds, with the
# strict warnings as errors over the library's sources too.
# Arguments: -DZOR_SOURCE_DIR=... -DWORK_DIR=... -DPARENT_DIR=... -DCXX=... [-DSTRICT=ON]
include(${CMAKE_CURRENT_LIST_DIR}/../consumer/zor_step.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
set(build ${WORK_DIR}/build)
cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
if(jobs GREATER 8)
  set(jobs 8)
endif()
if(STRICT)
  zor_step("strict parent configure" ${CMAKE_COMMAND} -S ${PARENT_DIR} -B ${build} -G "Unix Makefiles"
           -DCMAKE_CXX_COMPILER=${CXX} -DZOR_SOURCE_DIR=${ZOR_SOURCE_DIR} -DZOR_PARENT_STRICT=ON)
  zor_step("strict parent build (-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast -Werror)"
           ${CMAKE_COMMAND} --build ${build} --parallel ${jobs})
  return()
endif()

zor_step("parent configure" ${CMAKE_COMMAND} -S ${PARENT_DIR} -B ${build} -G "Unix Makefiles"
         -DCMAKE_CXX_COMPILER=${CXX} -DZOR_SOURCE_DIR=${ZOR_SOURCE_DIR})
zor_step("parent build" ${CMAKE_COMMAND} --build ${build} --parallel ${jobs})
zor_step("parent run" ${build}/zor_parent)

# install_and_list(<out> <prefix>): the parent's install into <prefix>, as relative paths.
function(install_and_list out prefix)
  zor_step("parent install" ${CMAKE_COMMAND} --install ${build} --prefix ${prefix})
  file(GLOB_RECURSE files RELATIVE ${prefix} ${prefix}/*)
  set(${out} "${files}" PARENT_SCOPE)
endfunction()

install_and_list(files ${WORK_DIR}/default)
if(NOT files MATCHES "(^|;)bin/zor_parent(;|$)")
  message(FATAL_ERROR "the parent's install lacks its own program: ${files}")
endif()
list(FILTER files EXCLUDE REGEX "^bin/zor_parent$")
if(files)
  message(FATAL_ERROR "a parent's install holds the library's files without ZOR_INSTALL=ON:\n  ${files}")
endif()

zor_step("parent configure with ZOR_INSTALL=ON" ${CMAKE_COMMAND} -S ${PARENT_DIR} -B ${build}
         -DZOR_INSTALL=ON -DZOR_BUILD_STATIC_LIBRARY=ON)
zor_step("parent build with the static library" ${CMAKE_COMMAND} --build ${build} --parallel ${jobs})
install_and_list(files ${WORK_DIR}/with-library)
file(STRINGS ${build}/CMakeCache.txt libdir_line REGEX "^CMAKE_INSTALL_LIBDIR:")
string(REGEX REPLACE "^[^=]*=" "" CMAKE_INSTALL_LIBDIR "${libdir_line}")
foreach(expected include/ZorInterfaces/XELZorVector.h include/ZorInterfaces/HOSTSYS.h
                 ${CMAKE_INSTALL_LIBDIR}/libZorInterfaces.a ${CMAKE_INSTALL_LIBDIR}/libZorInterfaces.so
                 ${CMAKE_INSTALL_LIBDIR}/cmake/ZorInterfaces/ZorInterfacesConfig.cmake
                 ${CMAKE_INSTALL_LIBDIR}/pkgconfig/ZorInterfaces.pc)
  if(NOT expected IN_LIST files)
    message(FATAL_ERROR "with ZOR_INSTALL=ON the parent's install lacks ${expected}:\n  ${files}")
  endif()
endforeach()
