# Windows build: the compiler's runtime DLLs (C++ library, unwinder, threads) are copied into
# bin/ beside the programs and the library's DLLs, and installed with them, as a Windows
# application ships them.
if(WIN32 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(ZOR_WINDOWS_RUNTIME_DLLS)
  foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(IS_ABSOLUTE "${path}" AND EXISTS "${path}")
      get_filename_component(path "${path}" REALPATH)
      list(APPEND ZOR_WINDOWS_RUNTIME_DLLS ${path})
    else()
      message(WARNING "${dll} not found beside ${CMAKE_CXX_COMPILER}: programs may not start")
    endif()
  endforeach()
  file(COPY ${ZOR_WINDOWS_RUNTIME_DLLS} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  if(ZOR_INSTALL)
    install(FILES ${ZOR_WINDOWS_RUNTIME_DLLS} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
  endif()
endif()
