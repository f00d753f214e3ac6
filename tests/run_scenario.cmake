# Runs one scenario script headless in a fresh preference folder; fails the test on a non-zero exit.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/prefs ${WORK}/shots)
execute_process(
    COMMAND ${QUILTORA} --headless --script ${SCRIPT} --prefs-dir ${WORK}/prefs --screenshot-dir ${WORK}/shots
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "scenario failed with exit status ${rc}")
endif()
