# Debugger support: gdb, in batch mode, prints the containers and iterators of a small program
# through the pretty-printers, loaded by hand and auto-loaded from an installed tree.
include_guard(GLOBAL)
if(NOT WIN32 AND NOT APPLE AND NOT CMAKE_CROSSCOMPILING)
  add_executable(zor_gdb_containers ${CMAKE_CURRENT_LIST_DIR}/../gdb/gdb_containers.cpp)
  # Every variable and frame as written.
  target_compile_options(zor_gdb_containers PRIVATE -O0 -g)
  target_link_libraries(zor_gdb_containers PRIVATE ZorInterfaces)

  set(ZOR_GDB_RUN ${CMAKE_CURRENT_LIST_DIR}/../gdb/run_gdb.sh)
  add_test(NAME gdb_printers
    COMMAND bash ${ZOR_GDB_RUN} $<TARGET_FILE:zor_gdb_containers> $<TARGET_FILE:ZorInterfaces>
            manual ${PROJECT_SOURCE_DIR}/debuggers/gdb/zorinterfaces_printers.py)
  add_test(NAME gdb_printers_autoload
    COMMAND bash ${ZOR_GDB_RUN} $<TARGET_FILE:zor_gdb_containers> $<TARGET_FILE:ZorInterfaces>
            autoload ${PROJECT_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR}/gdb-autoload)
  set_tests_properties(gdb_printers gdb_printers_autoload PROPERTIES SKIP_RETURN_CODE 77)
  # Installs the same build tree as the consumer tests: one at a time.
  set_tests_properties(gdb_printers_autoload PROPERTIES RESOURCE_LOCK zor_install_tree)
endif()
