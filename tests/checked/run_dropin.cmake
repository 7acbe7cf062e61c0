# Runs PROGRAM (built against the normal library) with MODE twice: as built, and with
# CHECKED_DIR first on the library path.
#   MODE correct: both runs succeed with the same output.
#   MODE stale:   the normal run succeeds (unless SKIP_NORMAL: a sanitizer flags its stale
#                 read); the checked run ends with the stale-position message.
foreach(v PROGRAM CHECKED_DIR MODE)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "run_dropin.cmake needs -D${v}=...")
  endif()
endforeach()

set(path "${CHECKED_DIR}")
if(DEFINED ENV{LD_LIBRARY_PATH} AND NOT "$ENV{LD_LIBRARY_PATH}" STREQUAL "")
  string(APPEND path ":$ENV{LD_LIBRARY_PATH}")
endif()

if(NOT SKIP_NORMAL)
  execute_process(COMMAND ${PROGRAM} ${MODE} RESULT_VARIABLE normal_rc OUTPUT_VARIABLE normal_out
                  ERROR_VARIABLE normal_err)
  if(NOT normal_rc EQUAL 0)
    message(FATAL_ERROR "normal library: exit ${normal_rc}\n${normal_out}${normal_err}")
  endif()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env "LD_LIBRARY_PATH=${path}" ${PROGRAM} ${MODE}
                RESULT_VARIABLE checked_rc OUTPUT_VARIABLE checked_out ERROR_VARIABLE checked_err)

if(MODE STREQUAL "correct")
  if(NOT checked_rc EQUAL 0)
    message(FATAL_ERROR "checked library: exit ${checked_rc}\n${checked_out}${checked_err}")
  endif()
  if(NOT normal_out STREQUAL checked_out)
    message(FATAL_ERROR "outputs differ\nnormal:\n${normal_out}\nchecked:\n${checked_out}")
  endif()
  message(STATUS "same output under both libraries:\n${checked_out}")
elseif(MODE STREQUAL "stale")
  set(expected "XELFatalError: AssertionFailed:iterator at a stale position \\([^)]*XELZorIterator\\.cpp:[0-9]+\\)")
  if(checked_rc EQUAL 0 OR NOT checked_err MATCHES "${expected}")
    message(FATAL_ERROR "checked library: expected the stale-position message, got exit ${checked_rc}\n"
                        "${checked_out}${checked_err}")
  endif()
  message(STATUS "normal library ran through; checked library: ${checked_err}")
else()
  message(FATAL_ERROR "unknown MODE ${MODE}")
endif()
