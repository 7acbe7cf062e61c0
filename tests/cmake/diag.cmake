# Diagnostics: the debug switches, trace and abend logging are decided once per process, so each
# scenario is a CTest entry of its own, running one test of a program linked with the SHARED
# library, in the environment the entry sets.

# Test-only hook module, in a directory of its own: only LD_LIBRARY_PATH leads to it.
set(ZOR_DIAG_HOOK_DIR ${PROJECT_BINARY_DIR}/tests/diag/hook)
add_library(XELMOK_STREAM MODULE ${CMAKE_CURRENT_SOURCE_DIR}/diag/xelmok_stream_hook.cpp)
set_target_properties(XELMOK_STREAM PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${ZOR_DIAG_HOOK_DIR})

foreach(prog zor_diag_scenarios zor_diag_concurrent)
  string(REPLACE "zor_" "" src ${prog})
  add_executable(${prog} ${CMAKE_CURRENT_SOURCE_DIR}/diag/${src}.cpp)
  target_include_directories(${prog} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support ${CMAKE_CURRENT_SOURCE_DIR}/diag)
  target_link_libraries(${prog} PRIVATE ZorInterfaces GTest::gtest GTest::gtest_main)
  add_dependencies(${prog} ZorEnv XELMOK_STREAM)
endforeach()
if(WIN32)
  # The hook scenarios' copy of the program, with the DLLs it loads, beside the hook module.
  add_custom_target(zor_diag_hook_programs ALL
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:zor_diag_scenarios> $<TARGET_FILE:HOSTSYS>
            $<TARGET_FILE:ZorInterfaces> $<TARGET_FILE:ZorEnv> ${ZOR_WINDOWS_RUNTIME_DLLS} ${ZOR_DIAG_HOOK_DIR}
    DEPENDS zor_diag_scenarios XELMOK_STREAM
    VERBATIM)
endif()
find_package(Threads REQUIRED)
target_link_libraries(zor_diag_concurrent PRIVATE Threads::Threads)

# Every variable a scenario reads starts unset, whatever the caller's environment holds.
set(ZOR_DIAG_CLEAN_ENV
  XEL_DEVELOPMENT_STAGE=unset: RIG_LOG_NAME=unset: XELZorLogAbend=unset: XEL_ABEND_LOG=unset:
  ZORENV_DEBUG=unset: ZORENV_RIG=unset: ZORENV_ACTIVE=unset:)
set(ZOR_DIAG_HOOK LD_LIBRARY_PATH=path_list_prepend:${ZOR_DIAG_HOOK_DIR})
set(ZOR_DIAG_STAGE XEL_DEVELOPMENT_STAGE=set:1)
set(ZOR_DIAG_OBJECT ZORENV_DEBUG=set:2 ZORENV_RIG=set:3 ZORENV_ACTIVE=set:alpha,beta)

# zor_diag_case(<entry name> <program> <Suite.Test> <environment changes>...)
function(zor_diag_case name prog test)
  if(WIN32 AND "${ZOR_DIAG_HOOK}" IN_LIST ARGN)
    # Windows loads modules only from the program's directory and the system's: the copy of
    # the program beside the hook module finds it.
    add_test(NAME diag_${name} COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} ${ZOR_DIAG_HOOK_DIR}/${prog}.exe
                                       --gtest_filter=${test})
    set(changes ${ARGN})
    list(REMOVE_ITEM changes "${ZOR_DIAG_HOOK}")
    set_tests_properties(diag_${name} PROPERTIES ENVIRONMENT_MODIFICATION "${ZOR_DIAG_CLEAN_ENV};${changes}")
    return()
  endif()
  add_test(NAME diag_${name} COMMAND ${prog} --gtest_filter=${test})
  set_tests_properties(diag_${name} PROPERTIES ENVIRONMENT_MODIFICATION "${ZOR_DIAG_CLEAN_ENV};${ARGN}")
endfunction()

# Whether the debug object is made.
zor_diag_case(object_stage zor_diag_scenarios Diag.DebugObjectOn ${ZOR_DIAG_STAGE} ${ZOR_DIAG_OBJECT})
zor_diag_case(object_stage_rig_log_other zor_diag_scenarios Diag.DebugObjectOn
  ${ZOR_DIAG_STAGE} ${ZOR_DIAG_OBJECT} RIG_LOG_NAME=set:nightly)
zor_diag_case(object_stage_rig_log_PerfOnly zor_diag_scenarios Diag.DebugObjectOn
  ${ZOR_DIAG_STAGE} ${ZOR_DIAG_OBJECT} RIG_LOG_NAME=set:PerfOnly)
zor_diag_case(object_hook_no_stage zor_diag_scenarios Diag.DebugObjectOn ${ZOR_DIAG_HOOK} ${ZOR_DIAG_OBJECT})
zor_diag_case(off_stage_rig_log_PerfOnly_ zor_diag_scenarios Diag.SwitchesOff
  ${ZOR_DIAG_STAGE} ${ZOR_DIAG_OBJECT} RIG_LOG_NAME=set:PerfOnly_)
zor_diag_case(off_stage_rig_log_PerfOnly_x zor_diag_scenarios Diag.SwitchesOff
  ${ZOR_DIAG_STAGE} ${ZOR_DIAG_OBJECT} RIG_LOG_NAME=set:PerfOnly_x)
zor_diag_case(off_hook_rig_log_PerfOnly_x zor_diag_scenarios Diag.SwitchesOff
  ${ZOR_DIAG_HOOK} ${ZOR_DIAG_OBJECT} RIG_LOG_NAME=set:PerfOnly_x)
zor_diag_case(off_no_stage_no_hook zor_diag_scenarios Diag.SwitchesOff ${ZOR_DIAG_OBJECT})
zor_diag_case(off_stage_levels_zero zor_diag_scenarios Diag.SwitchesOff
  ${ZOR_DIAG_STAGE} ZORENV_DEBUG=set:0 ZORENV_ACTIVE=set:alpha)
zor_diag_case(off_stage_value_0 zor_diag_scenarios Diag.SwitchesOff
  XEL_DEVELOPMENT_STAGE=set:0 ${ZOR_DIAG_OBJECT})
zor_diag_case(rig_only zor_diag_scenarios Diag.RigOnly ${ZOR_DIAG_STAGE} ZORENV_RIG=set:1 ZORENV_ACTIVE=set:alpha)
zor_diag_case(hook_found zor_diag_scenarios Diag.HookModuleFound ${ZOR_DIAG_HOOK})

# Trace and abend logging, tracing on.
zor_diag_case(trace zor_diag_scenarios Diag.Trace ${ZOR_DIAG_STAGE} ZORENV_DEBUG=set:1)
zor_diag_case(log_abend_unset zor_diag_scenarios Diag.LogAbendOn ${ZOR_DIAG_STAGE} ZORENV_DEBUG=set:1)
foreach(value nO yes)
  zor_diag_case(log_abend_on_${value} zor_diag_scenarios Diag.LogAbendOn
    ${ZOR_DIAG_STAGE} ZORENV_DEBUG=set:1 XELZorLogAbend=set:${value})
endforeach()
zor_diag_case(log_abend_on_empty zor_diag_scenarios Diag.LogAbendOn
  ${ZOR_DIAG_STAGE} ZORENV_DEBUG=set:1 XELZorLogAbend=set:)
foreach(value 0 no No NO)
  zor_diag_case(log_abend_off_${value} zor_diag_scenarios Diag.LogAbendOff
    ${ZOR_DIAG_STAGE} ZORENV_DEBUG=set:1 XELZorLogAbend=set:${value})
endforeach()

zor_diag_case(debug_module zor_diag_scenarios DebugModule.*)
zor_diag_case(concurrent_first_calls zor_diag_concurrent DiagConcurrent.*
  ${ZOR_DIAG_STAGE} ZORENV_DEBUG=set:2 ZORENV_RIG=set:3 ZORENV_ACTIVE=set:alpha)

# Diagnostics called after the exit teardown, from an exit handler and a global destructor.
zor_diag_case(after_teardown zor_diag_scenarios DiagTeardown.* ${ZOR_DIAG_STAGE} ZORENV_DEBUG=set:1
  ZORENV_ACTIVE=set:alpha)
set_tests_properties(diag_after_teardown PROPERTIES PASS_REGULAR_EXPRESSION "probes after teardown passed: 2")

# Abend reports cut to the trace buffer; standard output and the abend log on broken and full
# pipes (skipped where there are none).
target_link_libraries(zor_diag_scenarios PRIVATE Threads::Threads)
zor_diag_case(log_abend_cut zor_diag_scenarios Diag.LogAbendCutsLongReportsToTheBuffer
  ${ZOR_DIAG_STAGE} ZORENV_DEBUG=set:1)
zor_diag_case(fatal_broken_stdout zor_diag_scenarios Diag.FatalMessageWhenStdoutIsABrokenPipe
  ${ZOR_DIAG_STAGE} ZORENV_DEBUG=set:1)
zor_diag_case(log_abend_fifo_reader_gone zor_diag_scenarios Diag.AbendLogOnAFifoWhoseReaderGoes)
zor_diag_case(log_abend_fifo_full zor_diag_scenarios Diag.AbendLogOnAFullFifo)

# Threads inside trace and logAbend while the process exits and the library tears down.
set(zor_diag_null_device /dev/null)
if(WIN32)
  set(zor_diag_null_device NUL)
endif()
zor_diag_case(exit_while_tracing zor_diag_concurrent DiagExit.* ${ZOR_DIAG_STAGE} ZORENV_DEBUG=set:1
  XEL_ABEND_LOG=set:${zor_diag_null_device})
set_tests_properties(diag_exit_while_tracing PROPERTIES
  PASS_REGULAR_EXPRESSION "tracers stopped after the teardown: 4" FAIL_REGULAR_EXPRESSION "FAILED|Sanitizer")
