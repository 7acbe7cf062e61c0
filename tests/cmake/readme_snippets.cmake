# The C++ snippets of the README and of the pages in docs/, each built against the shared library
# and run as a test (so the reliability suite runs them under ASan+UBSan, leaks included):
# readme_snippet_<i> for the README's, doc_snippet_<page>_<i> for a page's. They are compiled as
# GNU C++17, the compilers' default, with the project's warnings.
include_guard(GLOBAL)
include(${PROJECT_SOURCE_DIR}/tests/snippets/ReadmeSnippets.cmake)

set(ZOR_README ${PROJECT_SOURCE_DIR}/README.md)
set(ZOR_DOC_SNIPPETS ${CMAKE_CURRENT_BINARY_DIR}/readme_snippets)
file(MAKE_DIRECTORY ${ZOR_DOC_SNIPPETS})
# A page added to docs/ or docs/guide/ is picked up at the next build.
file(GLOB zor_doc_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md ${PROJECT_SOURCE_DIR}/docs/guide/*.md)
zor_snippet_documents(${PROJECT_SOURCE_DIR} zor_snippet_documents)
set(zor_snippets_built)
foreach(document IN LISTS zor_snippet_documents)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${document})
  zor_document_snippets(${PROJECT_SOURCE_DIR} ${document} ${ZOR_DOC_SNIPPETS} count error)
  if(error)
    message(WARNING "${error}")
  endif()
  list(APPEND zor_snippets_built "${document}=${count}")
  zor_snippet_prefix(${document} prefix)
  if(count GREATER 0)
    foreach(i RANGE 1 ${count})
      set(name ${prefix}_${i})
      add_executable(${name} ${ZOR_DOC_SNIPPETS}/${name}.cpp)
      target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/snippets)
      target_link_libraries(${name} PRIVATE ZorInterfaces)
      set_target_properties(${name} PROPERTIES CXX_EXTENSIONS ON)
      add_test(NAME ${name} COMMAND ${name})
    endforeach()
  endif()
endforeach()

add_test(NAME doc_snippets_current
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DBUILT_DIR=${ZOR_DOC_SNIPPETS}
          "-DBUILT=${zor_snippets_built}" -P ${PROJECT_SOURCE_DIR}/tests/snippets/check_readme.cmake)

# The examples of the API reference's class pages (@snippet), untyped and typed, built and run.
add_executable(zor_reference_examples ${PROJECT_SOURCE_DIR}/tests/snippets/reference_examples.cpp
                                      ${PROJECT_SOURCE_DIR}/tests/snippets/reference_examples_typed.cpp)
target_link_libraries(zor_reference_examples PRIVATE ZorInterfaces)
add_test(NAME reference_examples COMMAND zor_reference_examples)

# The fatal message tables (tests/FATAL_MESSAGES.md against the sources, the README's table of
# what is fatal against the library: tests/snippets/fatal_table_test.cpp), a program of its own
# linked with the shared library as a caller's module is. The README's table tells a check
# compiled into the caller from the same check inside the library by the path it names: the
# library names its headers from its source root, a caller's module as its compiler found them
# (an installed tree's include folder, say). This build names every file from the source root,
# so the program is compiled as a module built against an installed tree would be.
add_executable(zor_fatal_table_tests ${PROJECT_SOURCE_DIR}/tests/snippets/fatal_table_test.cpp)
target_link_libraries(zor_fatal_table_tests PRIVATE ZorInterfaces GTest::gtest GTest::gtest_main)
target_compile_definitions(zor_fatal_table_tests PRIVATE ZOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                           $<$<BOOL:${ZOR_CHECKED}>:XELZOR_CHECKED>)
target_compile_options(zor_fatal_table_tests PRIVATE
  -ffile-prefix-map=${PROJECT_SOURCE_DIR}/ZorInterfaces/ProtectedInterfaces/=include/ZorInterfaces/
  -ffile-prefix-map=${PROJECT_SOURCE_DIR}/ZorInterfaces/ExportedHeaders/=include/ZorInterfaces/)
if(WIN32)
  target_compile_options(zor_fatal_table_tests PRIVATE -include ${PROJECT_SOURCE_DIR}/tests/support/ZorWindowsCompat.h)
endif()
add_dependencies(zor_fatal_table_tests ZorEnv)  # its trace misuse loads the debug-object module
gtest_discover_tests(zor_fatal_table_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 300)

# The README's ways in (find_package, add_subdirectory, FetchContent, pkg-config), as written.
if(NOT CMAKE_CROSSCOMPILING)
  add_test(NAME readme_consumers
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DBUILD_DIR=${PROJECT_BINARY_DIR}
            -DWORK_DIR=${PROJECT_BINARY_DIR}/readme-consumers "-DGENERATOR=${CMAKE_GENERATOR}"
            -DCXX=${CMAKE_CXX_COMPILER} -P ${PROJECT_SOURCE_DIR}/tests/snippets/check_readme_consumers.cmake)
  set_tests_properties(readme_consumers PROPERTIES TIMEOUT 600 RESOURCE_LOCK zor_install_tree)
endif()
