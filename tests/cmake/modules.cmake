# Two modules sharing handles: a peer shared library (a DLL on Windows) and a program, both
# built with hidden visibility, each holding element functions and inline policies and hashes
# of its own. The peer makes handles of every kind; the program looks them up, changes and
# copies them, and the peer checks them again; the same for typed containers viewed across the
# two modules.
add_library(zor_peer_module SHARED ${CMAKE_CURRENT_SOURCE_DIR}/modules/zor_peer_module.cpp
                                   ${CMAKE_CURRENT_SOURCE_DIR}/modules/zor_typed_peer.cpp)
target_link_libraries(zor_peer_module PRIVATE ZorInterfaces)
set(ZOR_MODULE_PROGRAMS zor_modules_test)
# Where the toolchain can, a program linked without position independence as well: it sees
# the library's functions at the addresses of its own stubs.
if(NOT WIN32 AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  list(APPEND ZOR_MODULE_PROGRAMS zor_modules_test_nopie)
endif()
foreach(prog ${ZOR_MODULE_PROGRAMS})
  add_executable(${prog} ${CMAKE_CURRENT_SOURCE_DIR}/modules/zor_modules_test.cpp
                         ${CMAKE_CURRENT_SOURCE_DIR}/modules/zor_typed_modules_test.cpp)
  target_link_libraries(${prog} PRIVATE zor_peer_module ZorInterfaces GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${prog} TEST_PREFIX ${prog}. DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 300)
endforeach()
if(TARGET zor_modules_test_nopie)
  target_compile_options(zor_modules_test_nopie PRIVATE -fno-pie)
  target_link_options(zor_modules_test_nopie PRIVATE -no-pie)
endif()
set_target_properties(zor_peer_module ${ZOR_MODULE_PROGRAMS} PROPERTIES CXX_VISIBILITY_PRESET hidden
                                                                        VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(zor_peer_module PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
foreach(prog ${ZOR_MODULE_PROGRAMS})
  target_include_directories(${prog} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
endforeach()
