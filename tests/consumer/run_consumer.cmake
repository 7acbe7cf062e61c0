# Installs the build into a fresh prefix, then configures, builds and runs the consumer
# project against it, with the build's generator. Arguments: -DBUILD_DIR=... -DWORK_DIR=...
# -DSOURCE_DIR=... -DGENERATOR=...
include(${CMAKE_CURRENT_LIST_DIR}/../consumer/install_fresh.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/zor_step.cmake)
# A cross build (-DTOOLCHAIN_FILE=...) builds the consumer for the same target and runs it with
# -DEMULATOR=... (Windows: Wine), the installed DLLs on its search path.
set(cross)
if(TOOLCHAIN_FILE)
  set(cross -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE})
endif()
zor_step("consumer configure" ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -G ${GENERATOR}
         -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix ${cross})
zor_step("consumer build" ${CMAKE_COMMAND} --build ${WORK_DIR}/build)
set(run ${WORK_DIR}/build/zor_consumer)
if(EMULATOR)
  set(run ${CMAKE_COMMAND} -E env WINEPATH=${WORK_DIR}/prefix/bin ${EMULATOR} ${run}.exe)
endif()
zor_step("consumer run" ${run})
