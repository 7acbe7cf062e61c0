# Installs the build into a fresh prefix, then compiles the consumer program with nothing but
# the flags pkg-config gives for ZorInterfaces, and runs it. Arguments: -DBUILD_DIR=...
# -DWORK_DIR=... -DSOURCE=<main.cpp> -DLIBDIR=<install libdir> -DPKG_CONFIG=... -DCXX=...
# [-DSANITIZE=...]
include(${CMAKE_CURRENT_LIST_DIR}/../consumer/install_fresh.cmake)

# Only the installed tree's .pc files are searched.
if(IS_ABSOLUTE "${LIBDIR}")
  set(pc_dir ${LIBDIR}/pkgconfig)
else()
  set(pc_dir ${WORK_DIR}/prefix/${LIBDIR}/pkgconfig)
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
message(STATUS "pkg-config --cflags --libs ZorInterfaces: ${flags}")
separate_arguments(flags UNIX_COMMAND "${flags}")

set(extra)
if(SANITIZE)
  list(APPEND extra -fsanitize=${SANITIZE})
endif()
# The installed headers compile cleanly in a consumer, too.
execute_process(COMMAND ${CXX} -std=c++17 -Wall -Wextra -Wpedantic -Werror ${extra} ${SOURCE} ${flags}
                        -Wl,-rpath,${libdir} -o ${WORK_DIR}/zor_consumer_pc
                RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "consumer build failed: ${rc}")
endif()
execute_process(COMMAND ${WORK_DIR}/zor_consumer_pc RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "consumer run failed: ${rc}")
endif()
