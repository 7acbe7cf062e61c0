# The typed containers: their tests (against the shared library, as a consumer links them), the
# strict-warnings build of the headers in C++17 and C++20, the must-not-compile cases, the
# stale-iterator check against the checked library and the allocation-failure sweep.
set(ZOR_TYPED_DIR ${CMAKE_CURRENT_LIST_DIR})

# Every source of these tests by name (the build-file check finds any file on disk left out).
set(zor_typed_test_sources typed_test.cpp typed_faults_test.cpp typed_std_test.cpp typed_differential_test.cpp
    typed_vector_test.cpp typed_list_test.cpp typed_hash_test.cpp typed_legacy_views_test.cpp typed_habits_test.cpp)
set(zor_typed_misuse_cases
  const_entry_changed.cpp
  copy_of_move_only_std_container.cpp
  copy_of_uncopyable.cpp
  map_function_of_pairs.cpp
  map_key_changed.cpp
  policy_of_another_kind.cpp
  set_element_changed.cpp
  sort_of_a_list.cpp
  stateful_hash.cpp
  wrong_element_type.cpp
)
list(TRANSFORM zor_typed_test_sources PREPEND ${ZOR_TYPED_DIR}/)
list(TRANSFORM zor_typed_misuse_cases PREPEND ${ZOR_TYPED_DIR}/must_not_compile/)
set(zor_typed_strict_sources ${ZOR_TYPED_DIR}/typed_strict.cpp ${ZOR_TYPED_DIR}/typed_surface_pin.cpp)
set(ZOR_TYPED_LISTED ${zor_typed_test_sources} ${ZOR_TYPED_DIR}/typed_alloc_test.cpp
    ${ZOR_TYPED_DIR}/typed_ranges_test.cpp ${zor_typed_strict_sources} ${zor_typed_misuse_cases})

add_executable(zor_typed_tests ${zor_typed_test_sources})
target_include_directories(zor_typed_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(zor_typed_tests PRIVATE ZorInterfaces GTest::gtest GTest::gtest_main)
gtest_discover_tests(zor_typed_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 300)
# Moves and swaps, in a program that counts every allocation.
add_executable(zor_typed_alloc_tests ${ZOR_TYPED_DIR}/typed_alloc_test.cpp)
target_include_directories(zor_typed_alloc_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(zor_typed_alloc_tests PRIVATE ZorInterfaces GTest::gtest GTest::gtest_main)
gtest_discover_tests(zor_typed_alloc_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 300)
# Owned elements leak-free under valgrind (the sanitizer builds check them with ASan). Not for
# clang before 15, whose DWARF 5 the valgrind of this platform cannot read.
find_program(ZOR_TYPED_VALGRIND valgrind)
if(ZOR_TYPED_VALGRIND AND NOT ZOR_SANITIZE AND NOT CMAKE_CROSSCOMPILING AND
   NOT (CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 15))
  add_test(NAME typed_valgrind
    COMMAND ${ZOR_TYPED_VALGRIND} -q --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect
            $<TARGET_FILE:zor_typed_tests> --gtest_filter=-*Death*)
endif()
# The ranges test, in C++20 (the library's own C++17 elsewhere).
add_executable(zor_typed_ranges_tests ${ZOR_TYPED_DIR}/typed_ranges_test.cpp)
target_link_libraries(zor_typed_ranges_tests PRIVATE ZorInterfaces GTest::gtest GTest::gtest_main)
set_target_properties(zor_typed_ranges_tests PROPERTIES CXX_STANDARD 20 CXX_STANDARD_REQUIRED ON)
gtest_discover_tests(zor_typed_ranges_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 300)

# Every typed header compiled with the strict flags a consumer might use, as errors, in both
# standards: a warning fails the build. The containers' members are pinned by signature there too.
foreach(std 17 20)
  add_library(zor_typed_strict_cxx${std} OBJECT ${zor_typed_strict_sources})
  target_link_libraries(zor_typed_strict_cxx${std} PRIVATE ZorInterfaces)
  set_target_properties(zor_typed_strict_cxx${std} PROPERTIES CXX_STANDARD ${std} CXX_STANDARD_REQUIRED ON
                                                             CXX_EXTENSIONS OFF)
  target_compile_options(zor_typed_strict_cxx${std} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                         -Wsign-conversion -Wold-style-cast -Werror)
endforeach()

# Misuse that must not compile: each case compiles without ZOR_MISUSE (it must) and with it
# (it must fail, with the expected message).
string(REPLACE ";" "|" zor_typed_includes "${ZOR_PUBLIC_INCLUDE_DIRS};${PROJECT_SOURCE_DIR}/HOSTSYS")
foreach(case ${zor_typed_misuse_cases})
  get_filename_component(name ${case} NAME_WE)
  add_test(NAME typed_must_not_compile_${name}
    COMMAND ${CMAKE_COMMAND} -DCOMPILER=${CMAKE_CXX_COMPILER} "-DINCLUDES=${zor_typed_includes}"
            -DCASE=${case}
            -DOUT=${CMAKE_CURRENT_BINARY_DIR}/must_not_compile_${name}.o
            -P ${ZOR_TYPED_DIR}/must_not_compile.cmake)
endforeach()

# Below C++17 every typed header stops at once with the message that says so.
add_test(NAME typed_needs_cxx17
  COMMAND ${CMAKE_COMMAND} -DCOMPILER=${CMAKE_CXX_COMPILER} "-DINCLUDES=${zor_typed_includes}"
          -DOUT=${CMAKE_CURRENT_BINARY_DIR}/typed_needs_cxx17
          -P ${ZOR_TYPED_DIR}/needs_cxx17.cmake)

# A stale typed iterator against the checked library (set up by checked.cmake).
if(zor_checked_lib AND NOT WIN32)
  add_executable(zor_checked_typed ${CMAKE_CURRENT_SOURCE_DIR}/checked/checked_typed_test.cpp)
  target_include_directories(zor_checked_typed PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
  target_link_libraries(zor_checked_typed PRIVATE ${zor_checked_lib} GTest::gtest GTest::gtest_main)
  add_test(NAME checked_typed COMMAND zor_checked_typed)
  if(zor_checked_env)
    set_tests_properties(checked_typed PROPERTIES ENVIRONMENT_MODIFICATION "${zor_checked_env}")
  endif()
endif()

# Allocation-failure sweep of the typed operations; as the untyped sweep, not on Windows.
if(NOT WIN32)
  add_executable(zor_oom_typed ${CMAKE_CURRENT_SOURCE_DIR}/oom/oom_typed.cpp)
  target_include_directories(zor_oom_typed PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
  target_link_libraries(zor_oom_typed PRIVATE ZorInterfacesStatic GTest::gtest GTest::gtest_main)
  add_test(NAME oom_typed COMMAND zor_oom_typed)
endif()

# The typed containers' example programs, each run and checked for what it prints.
set(zor_typed_examples
  "zor_typed_vector|vector \\(6, capacity 8\\): ada lovelace brian grace ken linus zzz.*copy\\[1\\] changed, names\\[1\\] brian"
  "zor_typed_list|list \\(4\\): wake coffee mail code.*backwards: code coffee wake.*total 135 minutes"
  "zor_typed_hash|already there: green.*set \\(3\\): blue found, cyan missing.*insertion order: green blue"
  "zor_typed_hashmap|map \\(4\\): the=3, cat kept 2 \\(not inserted\\).*the=3 cat=2 saw=1 dog=10.*erase saw: 1, contains saw: 0"
  "zor_typed_hashmultimap|multimap \\(4\\), ken has 3: b go utf-8.*erase ken: 3, left: dennis=c")
foreach(entry ${zor_typed_examples})
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 expected)
  if(TARGET ${name})
    add_test(NAME example_${name} COMMAND ${name})
    set_tests_properties(example_${name} PROPERTIES PASS_REGULAR_EXPRESSION "${expected}")
  endif()
endforeach()
