# Installs the build into a fresh prefix, then compiles the consumer program with nothing but
# the flags pkg-config gives for ZorInterfaces, and runs it. Arguments: -DBUILD_DIR=...
# -DWORK_DIR=... -DSOURCE=<main.cpp> -DLIBDIR=<install libdir> -DPKG_CONFIG=... -DCXX=...
# [-DSANITIZE=...]
include(${CMAKE_CURRENT_LIST_DIR}/../consumer/install_fresh.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../consumer/zor_step.cmake)

# Only the installed tree's .pc files are searched. A tree installed under a relative libdir is
# moved first: the .pc file finds its prefix from its own place.
if(IS_ABSOLUTE "${LIBDIR}")
  set(pc_dir ${LIBDIR}/pkgconfig)
else()
  file(RENAME ${WORK_DIR}/prefix ${WORK_DIR}/moved)
  set(pc_dir ${WORK_DIR}/moved/${LIBDIR}/pkgconfig)
endif()
function(zor_pkg_config out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_LIBDIR=${pc_dir} PKG_CONFIG_PATH=
                          ${PKG_CONFIG} ${ARGN} ZorInterfaces
                  RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(rc)
    message(FATAL_ERROR "pkg-config ${ARGN} failed: ${err}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
zor_pkg_config(flags --cflags --libs)
zor_pkg_config(libdir --variable=libdir)
get_filename_component(libdir_real ${libdir} REALPATH)
get_filename_component(pc_libdir_real ${pc_dir}/.. REALPATH)
if(NOT libdir_real STREQUAL pc_libdir_real)
  message(FATAL_ERROR "pkg-config libdir ${libdir} is not the installed tree's ${pc_dir}/..")
endif()
message(STATUS "pkg-config --cflags --libs ZorInterfaces: ${flags}")
separate_arguments(flags UNIX_COMMAND "${flags}")

set(extra)
if(SANITIZE)
  list(APPEND extra -fsanitize=${SANITIZE})
endif()
# The installed headers compile cleanly in a consumer, too.
zor_step("consumer build" ${CXX} -std=c++17 -Wall -Wextra -Wpedantic -Werror ${extra} ${SOURCE} ${flags}
         -Wl,-rpath,${libdir} -o ${WORK_DIR}/zor_consumer_pc)
zor_step("consumer run" ${WORK_DIR}/zor_consumer_pc)
