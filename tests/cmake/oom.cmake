# Allocation-failure sweep: a program of its own, since it replaces the global allocation
# functions; linked with the static library so that every allocation of the library is seen.
# Not on Windows: there a program's replacements do not reach the allocations made inside the
# C++ runtime DLL, and the first-call sweeps need fork.
if(WIN32)
  return()
endif()
add_executable(zor_oom_sweep ${CMAKE_CURRENT_SOURCE_DIR}/oom/oom_sweep.cpp)
target_include_directories(zor_oom_sweep PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(zor_oom_sweep PRIVATE ZorInterfacesStatic GTest::gtest GTest::gtest_main)
add_dependencies(zor_oom_sweep ZorEnv)
# The sweep's allocation function can answer null, which a throwing operator new never does
# by the language's rules: without -fcheck-new the compiler may drop the null check after the
# call (g++ does at -Os, clang at every level), and the test of that check has nothing to see.
# (clang before 17 accepts the flag and ignores it.)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR
   (CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 17))
  target_compile_options(zor_oom_sweep PRIVATE -fcheck-new)
  target_compile_definitions(zor_oom_sweep PRIVATE ZOR_OOM_CHECK_NEW=1)
endif()
add_test(NAME oom_sweep COMMAND zor_oom_sweep)
# Tracing is on for the trace and logAbend sweeps; abend reports go to a file, not the log.
set_tests_properties(oom_sweep PROPERTIES ENVIRONMENT_MODIFICATION
  "XEL_DEVELOPMENT_STAGE=set:1;ZORENV_DEBUG=set:1;RIG_LOG_NAME=unset:;XELZorLogAbend=unset:;XEL_ABEND_LOG=set:${CMAKE_CURRENT_BINARY_DIR}/oom_abend.log;ZORENV_RIG=unset:;ZORENV_ACTIVE=unset:")
