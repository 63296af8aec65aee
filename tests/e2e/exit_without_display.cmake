# Without any display the program ends with exit code 101 and says why on standard error.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY ${PROGRAM}
  RESULT_VARIABLE code
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 30)
if(NOT code EQUAL 101)
  message(FATAL_ERROR "exit code ${code}, expected 101; stderr: ${err}")
endif()
if(NOT err MATCHES "no display")
  message(FATAL_ERROR "standard error does not explain the missing display: ${err}")
endif()
