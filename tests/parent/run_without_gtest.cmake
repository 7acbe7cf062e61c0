# Configures the library on its own as if GoogleTest were not installed: the configure must
# succeed and say that the tests are skipped. Arguments: -DZOR_SOURCE_DIR=... -DWORK_DIR=...
# -DGENERATOR=... -DCXX=...
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${ZOR_SOURCE_DIR} -B ${WORK_DIR} -G ${GENERATOR}
                        -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc)
  message(FATAL_ERROR "configure without GoogleTest failed: ${rc}\n${out}${err}")
endif()
if(NOT out MATCHES "GoogleTest [^\n]*not found: the tests are not built")
  message(FATAL_ERROR "configure without GoogleTest did not say the tests are skipped:\n${out}")
endif()
