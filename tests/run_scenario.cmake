# Runs one scenario script headless in a fresh preference folder; fails the test on a wrong exit.
#
# The comment lines at the top of a script may carry directives for this runner:
#   # args: --demo               more command-line arguments for the game
#   # expect-exit: 2             the exit status the script must end with (default 0); for a
#                                non-zero status the one-line message must name FILE:LINE
#   # expect-error: some text    text that the message on standard error must contain
#   # prefs-from: tests/data/X    files copied into the fresh preference folder before the run
#   # expect-file: NAME           a file that must exist in the preference folder after the run
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/prefs ${WORK}/shots ${WORK}/pictures)
# Photos taken with the camera button go to the run's own Pictures folder, not the user's.
set(ENV{XDG_PICTURES_DIR} ${WORK}/pictures)
# The texts are English unless a script asks for another language (--lang), whatever this
# machine's own language is.
set(ENV{LANGUAGE} en)
set(ENV{LC_ALL} C.UTF-8)

set(extra_args)
set(expected_exit 0)
set(expected_error)
set(expected_files)
file(STRINGS ${SCRIPT} head_lines LIMIT_COUNT 20)
foreach(line IN LISTS head_lines)
    if(NOT line MATCHES "^#")
        break()
    endif()
    if(line MATCHES "^#[ \t]*args:[ \t]*(.*)$")
        separate_arguments(more UNIX_COMMAND "${CMAKE_MATCH_1}")
        list(APPEND extra_args ${more})
    elseif(line MATCHES "^#[ \t]*expect-exit:[ \t]*([0-9]+)[ \t]*$")
        set(expected_exit ${CMAKE_MATCH_1})
    elseif(line MATCHES "^#[ \t]*expect-error:[ \t]*(.*[^ \t])[ \t]*$")
        set(expected_error "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^#[ \t]*prefs-from:[ \t]*([^ \t]+)[ \t]*$")
        file(COPY ${SOURCE}/${CMAKE_MATCH_1}/ DESTINATION ${WORK}/prefs)
    elseif(line MATCHES "^#[ \t]*expect-file:[ \t]*([^ \t]+)[ \t]*$")
        list(APPEND expected_files ${CMAKE_MATCH_1})
    endif()
endforeach()

execute_process(
    COMMAND ${QUILTORA} --headless --script ${SCRIPT} --prefs-dir ${WORK}/prefs --screenshot-dir ${WORK}/shots
            ${extra_args}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc STREQUAL "${expected_exit}")
    message(FATAL_ERROR "scenario ended with exit status ${rc}, expected ${expected_exit}")
endif()
if(NOT expected_exit EQUAL 0)
    string(FIND "${err}" "${SCRIPT}:" at)
    if(at LESS 0)
        message(FATAL_ERROR "the error message does not name the script (${SCRIPT}:LINE)")
    endif()
    string(SUBSTRING "${err}" ${at} -1 located)
    string(LENGTH "${SCRIPT}:" skip)
    string(SUBSTRING "${located}" ${skip} -1 after)
    if(NOT after MATCHES "^[0-9]+: ")
        message(FATAL_ERROR "the error message does not give the line as ${SCRIPT}:LINE: ...")
    endif()
endif()
if(expected_error)
    string(FIND "${err}" "${expected_error}" found)
    if(found LESS 0)
        message(FATAL_ERROR "the error message does not contain '${expected_error}'")
    endif()
endif()
foreach(name IN LISTS expected_files)
    if(NOT EXISTS ${WORK}/prefs/${name})
        message(FATAL_ERROR "the run left no ${name} in the preference folder")
    endif()
endforeach()
