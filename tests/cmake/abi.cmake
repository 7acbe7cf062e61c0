# ABI guard: the shared library exports exactly the symbols of the committed list (an ELF
# export list; other platforms are not compared). tools/update_abi.sh <build-dir> regenerates
# the list after an intended change.
if(NOT WIN32 AND NOT APPLE AND CMAKE_NM)
  add_test(NAME abi_exported_symbols
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/abi/check_abi.sh $<TARGET_FILE:ZorInterfaces>
            ${PROJECT_SOURCE_DIR}/tests/abi/ZorInterfaces.symbols)
  set_tests_properties(abi_exported_symbols PROPERTIES ENVIRONMENT "NM=${CMAKE_NM}")
endif()
