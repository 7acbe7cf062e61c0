# Windows build: the test programs get the POSIX environment calls they use.
if(WIN32)
  foreach(prog zor_unit_tests zor_diag_scenarios zor_diag_concurrent)
    if(TARGET ${prog})
      target_compile_options(${prog} PRIVATE -include ${CMAKE_CURRENT_SOURCE_DIR}/support/ZorWindowsCompat.h)
    endif()
  endforeach()
endif()
