# zor_step(<what> <command>...): runs one step of a consumer or parent-project test and stops
# the test, naming the step, when it fails.
function(zor_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc)
  if(rc)
    message(FATAL_ERROR "${what} failed: ${rc}")
  endif()
endfunction()
