# Runs one playtest on a fresh profile, with the test scenes after the
# shipped ones; a script may relaunch the game itself.
file(REMOVE_RECURSE ${PROFILE})
execute_process(COMMAND ${EMULATOR} ${BIN} --headless ${SCRIPT} --profile ${PROFILE} --fixtures ${FIXTURES} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "playtest failed with exit code ${rc}")
endif()
