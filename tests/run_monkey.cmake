# Plays the monkey for a number of events with a fixed seed in a fresh folder; any broken invariant
# or crash fails the test, and the replay script it wrote is named in the output.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
    COMMAND ${QUILTORA} --headless --monkey ${EVENTS} --seed ${SEED} --prefs-dir ${WORK} --replay ${WORK}/replay.txt
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc STREQUAL "0")
    message(FATAL_ERROR "the monkey (seed ${SEED}) ended with ${rc}; its replay script is ${WORK}/replay.txt")
endif()
