# The README's C++ snippets, each built against the shared library and run as a test (so the
# reliability suite runs them under ASan+UBSan, leaks included). They are compiled as GNU
# C++17, the compilers' default, with the project's warnings.
include_guard(GLOBAL)
include(${PROJECT_SOURCE_DIR}/tests/snippets/ReadmeSnippets.cmake)

set(ZOR_README ${PROJECT_SOURCE_DIR}/README.md)
set(ZOR_README_SNIPPETS ${CMAKE_CURRENT_BINARY_DIR}/readme_snippets)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZOR_README})
zor_readme_snippets(${ZOR_README} ${ZOR_README_SNIPPETS} zor_snippet_count zor_snippet_error)
if(zor_snippet_error)
  message(WARNING "${zor_snippet_error}")
endif()

foreach(i RANGE 1 ${zor_snippet_count})
  set(name readme_snippet_${i})
  add_executable(${name} ${ZOR_README_SNIPPETS}/${name}.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/snippets)
  target_link_libraries(${name} PRIVATE ZorInterfaces)
  set_target_properties(${name} PROPERTIES CXX_EXTENSIONS ON)
  add_test(NAME ${name} COMMAND ${name})
endforeach()

add_test(NAME readme_snippets_current
  COMMAND ${CMAKE_COMMAND} -DREADME=${ZOR_README} -DBUILT_DIR=${ZOR_README_SNIPPETS}
          -DCOUNT=${zor_snippet_count} -P ${PROJECT_SOURCE_DIR}/tests/snippets/check_readme.cmake)

# The examples of the API reference's container pages (@snippet), built and run.
add_executable(zor_reference_examples ${PROJECT_SOURCE_DIR}/tests/snippets/reference_examples.cpp)
target_link_libraries(zor_reference_examples PRIVATE ZorInterfaces)
add_test(NAME reference_examples COMMAND zor_reference_examples)

# The troubleshooting table names a cause for every message of tests/FATAL_MESSAGES.md.
add_test(NAME readme_troubleshooting_covers_every_message
  COMMAND ${CMAKE_COMMAND} -DREADME=${ZOR_README} -DMESSAGES=${PROJECT_SOURCE_DIR}/tests/FATAL_MESSAGES.md
          -P ${PROJECT_SOURCE_DIR}/tests/snippets/check_troubleshooting.cmake)
