# ABI guard: the shared library exports exactly the symbols of the committed list (an ELF
# export list; other platforms are not compared), and abidiff finds each shared library's
# ABI (functions, the types they reach, sizes and member offsets) as the committed abidw
# description says. tools/update_abi.sh <build-dir> regenerates both after an intended change.
# The checked drop-in, when built, exports exactly what the normal library does.
if(NOT WIN32 AND NOT APPLE AND CMAKE_NM)
  set(zor_abi_targets ZorInterfaces abi_exported_symbols)
  if(TARGET ZorInterfacesChecked)
    list(APPEND zor_abi_targets ZorInterfacesChecked abi_exported_symbols_checked)
  endif()
  while(zor_abi_targets)
    list(POP_FRONT zor_abi_targets target test)
    add_test(NAME ${test}
      COMMAND bash ${PROJECT_SOURCE_DIR}/tests/abi/check_abi.sh $<TARGET_FILE:${target}>
              ${PROJECT_SOURCE_DIR}/tests/abi/ZorInterfaces.symbols)
    set_tests_properties(${test} PROPERTIES ENVIRONMENT "NM=${CMAKE_NM}")
  endwhile()
endif()

# The descriptions come from the default build (g++, RelWithDebInfo); abidiff.sh skips other
# builds with the reason (exit 77). abidiff does not see member-function pointers: the
# iterator's five operations are held by the static_asserts in XELZorIterator.cpp.
if(NOT WIN32 AND NOT APPLE)
  set(ZOR_ABIDIFF ${CMAKE_CURRENT_LIST_DIR}/../abi/abidiff.sh)
  foreach(lib ZorInterfaces HOSTSYS)
    add_test(NAME abi_abidiff_${lib}
      COMMAND bash ${ZOR_ABIDIFF} check $<TARGET_FILE:${lib}> ${CMAKE_CURRENT_LIST_DIR}/../abi/${lib}.abi)
  endforeach()
  # The comparison is not blind: a baseline with another iterator size must fail it.
  add_test(NAME abi_abidiff_sees_size_change
    COMMAND bash ${ZOR_ABIDIFF} selftest $<TARGET_FILE:ZorInterfaces>
            ${CMAKE_CURRENT_LIST_DIR}/../abi/ZorInterfaces.abi)
  set_tests_properties(abi_abidiff_ZorInterfaces abi_abidiff_HOSTSYS abi_abidiff_sees_size_change
    PROPERTIES SKIP_RETURN_CODE 77)
endif()
