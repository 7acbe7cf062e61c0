# Installs the build into a fresh prefix, then configures, builds and runs the consumer
# project against it. Arguments: -DBUILD_DIR=... -DWORK_DIR=... -DSOURCE_DIR=...
include(${CMAKE_CURRENT_LIST_DIR}/../consumer/install_fresh.cmake)
# A cross build (-DTOOLCHAIN_FILE=...) builds the consumer for the same target and runs it with
# -DEMULATOR=... (Windows: Wine), the installed DLLs on its search path.
set(cross)
if(TOOLCHAIN_FILE)
  set(cross -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -G Ninja
                        -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix ${cross}
                RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "consumer configure failed: ${rc}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/build RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "consumer build failed: ${rc}")
endif()
set(run ${WORK_DIR}/build/zor_consumer)
if(EMULATOR)
  set(run ${CMAKE_COMMAND} -E env WINEPATH=${WORK_DIR}/prefix/bin ${EMULATOR} ${run}.exe)
endif()
execute_process(COMMAND ${run} RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "consumer run failed: ${rc}")
endif()
