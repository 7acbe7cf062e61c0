# Configures, builds and runs the parent project in tests/parent against the library's sources.
# Arguments: -DZOR_SOURCE_DIR=... -DWORK_DIR=... -DPARENT_DIR=... -DCXX=...
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${PARENT_DIR} -B ${WORK_DIR} -G "Unix Makefiles"
                        -DCMAKE_CXX_COMPILER=${CXX} -DZOR_SOURCE_DIR=${ZOR_SOURCE_DIR}
                RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "parent configure failed: ${rc}")
endif()
cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR} --parallel ${jobs} RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "parent build failed: ${rc}")
endif()
execute_process(COMMAND ${WORK_DIR}/zor_parent RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "parent run failed: ${rc}")
endif()
