# The repair road under valgrind (about 25 s): nothing that is drawn may come from memory that was
# never written. Needs an optimised build without sanitizers (PLAIN) and valgrind.
find_program(VALGRIND valgrind)
if(NOT VALGRIND OR NOT EXISTS "${PLAIN}")
    message("SKIPPED: valgrind or the plain build is missing: ./test.sh installs and builds both")
    return()
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/prefs ${WORK}/shots ${WORK}/pictures)
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env XDG_PICTURES_DIR=${WORK}/pictures SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
            ${VALGRIND} --error-exitcode=3 --errors-for-leak-kinds=none --leak-check=no
            ${PLAIN} --headless --script ${SCRIPT} --prefs-dir ${WORK}/prefs --screenshot-dir ${WORK}/shots
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "valgrind found faults (exit ${rc}):\n${err}")
endif()
message("no faults under valgrind")
