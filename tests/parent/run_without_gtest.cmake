# Configures the library on its own as if GoogleTest were not installed: the configure must
# succeed and say that the tests are skipped. With -DPRESET=<name> it configures through that
# preset, which must also export compile_commands.json. Arguments: -DZOR_SOURCE_DIR=...
# -DWORK_DIR=... -DGENERATOR=... -DCXX=... [-DPRESET=...]
file(REMOVE_RECURSE ${WORK_DIR})
if(PRESET)
  set(how --preset ${PRESET})
else()
  set(how -S ${ZOR_SOURCE_DIR} -G ${GENERATOR})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} ${how} -B ${WORK_DIR}
                        -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
                WORKING_DIRECTORY ${ZOR_SOURCE_DIR}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc)
  message(FATAL_ERROR "configure without GoogleTest failed: ${rc}\n${out}${err}")
endif()
if(NOT out MATCHES "GoogleTest [^\n]*not found: the tests are not built")
  message(FATAL_ERROR "configure without GoogleTest did not say the tests are skipped:\n${out}")
endif()
if(PRESET AND NOT EXISTS ${WORK_DIR}/compile_commands.json)
  message(FATAL_ERROR "the ${PRESET} preset wrote no compile_commands.json")
endif()
