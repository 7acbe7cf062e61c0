# Configures, builds and runs the parent project in tests/parent against the library's sources.
# Arguments: -DZOR_SOURCE_DIR=... -DWORK_DIR=... -DPARENT_DIR=... -DCXX=...
include(${CMAKE_CURRENT_LIST_DIR}/../consumer/zor_step.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
zor_step("parent configure" ${CMAKE_COMMAND} -S ${PARENT_DIR} -B ${WORK_DIR} -G "Unix Makefiles"
         -DCMAKE_CXX_COMPILER=${CXX} -DZOR_SOURCE_DIR=${ZOR_SOURCE_DIR})
cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
zor_step("parent build" ${CMAKE_COMMAND} --build ${WORK_DIR} --parallel ${jobs})
zor_step("parent run" ${WORK_DIR}/zor_parent)
