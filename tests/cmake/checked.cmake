# The checked library: the misuse table and the threaded bookkeeping test run against it (in a
# ZOR_CHECKED build the library itself is checked; otherwise the checked drop-in beside it),
# and a program built against the normal library is swapped onto it through the library path.
# Not on Windows: a program there finds the DLL beside it first, whatever the path says.
include_guard(GLOBAL)
if(WIN32)
  return()
endif()
if(ZOR_CHECKED)
  set(zor_checked_lib ZorInterfaces)
  set(zor_checked_env "")
elseif(TARGET ZorInterfacesChecked)
  set(zor_checked_lib ZorInterfacesChecked)
  set(zor_checked_env "LD_LIBRARY_PATH=path_list_prepend:$<TARGET_FILE_DIR:ZorInterfacesChecked>")
else()
  return()
endif()

find_package(Threads REQUIRED)
foreach(name misuse concurrent)
  add_executable(zor_checked_${name} ${CMAKE_CURRENT_SOURCE_DIR}/checked/checked_${name}_test.cpp)
  target_include_directories(zor_checked_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
  target_link_libraries(zor_checked_${name} PRIVATE ${zor_checked_lib} GTest::gtest GTest::gtest_main Threads::Threads)
  add_test(NAME checked_${name} COMMAND zor_checked_${name})
  if(zor_checked_env)
    set_tests_properties(checked_${name} PROPERTIES ENVIRONMENT_MODIFICATION "${zor_checked_env}")
  endif()
endforeach()

# The registry over the process's life: fork() while other threads use containers, bodies
# destroyed after the exit teardown, and the library unloaded and loaded again and again
# (through a caller's module; the program itself is not linked with the library).
add_executable(zor_checked_lifetime ${CMAKE_CURRENT_SOURCE_DIR}/checked/checked_lifetime_test.cpp)
target_include_directories(zor_checked_lifetime PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(zor_checked_lifetime PRIVATE ${zor_checked_lib} GTest::gtest GTest::gtest_main Threads::Threads)
add_test(NAME checked_fork COMMAND zor_checked_lifetime --gtest_filter=CheckedLifetime.Fork*)
add_test(NAME checked_late_bodies COMMAND zor_checked_lifetime --gtest_filter=CheckedLifetime.BodiesDestroyed*)
set_tests_properties(checked_late_bodies PROPERTIES
  PASS_REGULAR_EXPRESSION "walked after the teardown: 7" FAIL_REGULAR_EXPRESSION "FAILED|Sanitizer|XELFatalError")
if(zor_checked_env)
  set_tests_properties(checked_fork checked_late_bodies PROPERTIES ENVIRONMENT_MODIFICATION "${zor_checked_env}")
endif()

add_library(zor_checked_unload_module MODULE ${CMAKE_CURRENT_SOURCE_DIR}/checked/checked_unload_module.cpp)
target_link_libraries(zor_checked_unload_module PRIVATE ${zor_checked_lib})
set_target_properties(zor_checked_unload_module PROPERTIES BUILD_RPATH "$<TARGET_FILE_DIR:${zor_checked_lib}>")
add_executable(zor_checked_unload ${CMAKE_CURRENT_SOURCE_DIR}/checked/checked_unload.cpp)
target_link_libraries(zor_checked_unload PRIVATE ${CMAKE_DL_LIBS})
add_dependencies(zor_checked_unload zor_checked_unload_module)
add_test(NAME checked_unload COMMAND zor_checked_unload $<TARGET_FILE:zor_checked_unload_module> 50)
if(ZOR_SANITIZE)
  # The leak sanitizer fails on the thread-local data of unloaded modules; valgrind looks for
  # leaks here (tools/ci_checked.sh).
  set_tests_properties(checked_unload PROPERTIES ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::detect_leaks=0")
endif()

# The drop-in proof needs the two libraries apart.
if(ZOR_CHECKED)
  return()
endif()
add_executable(zor_checked_dropin ${CMAKE_CURRENT_SOURCE_DIR}/checked/checked_dropin.cpp)
target_link_libraries(zor_checked_dropin PRIVATE ZorInterfaces)
add_dependencies(zor_checked_dropin ZorInterfacesChecked)
foreach(mode correct stale)
  set(skip_normal OFF)
  if(ZOR_SANITIZE AND mode STREQUAL "stale")
    set(skip_normal ON)  # the sanitizer rightly stops the normal library's stale read
  endif()
  add_test(NAME checked_dropin_${mode}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:zor_checked_dropin>
            -DCHECKED_DIR=$<TARGET_FILE_DIR:ZorInterfacesChecked> -DMODE=${mode} -DSKIP_NORMAL=${skip_normal}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/checked/run_dropin.cmake)
endforeach()

