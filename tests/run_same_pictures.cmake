cmake_minimum_required(VERSION 3.25)
# The same script must draw the same pictures, byte for byte, whatever the folder names and the
# size of the environment (which move the process's memory about): a picture that changes from
# run to run shows memory read before it was written.
file(REMOVE_RECURSE ${WORK})
set(names a
    a-much-longer-folder-name-that-shifts-every-path-the-game-builds-by-a-good-many-bytes
    b)
set(pads "" "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
    "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy")
set(runs)
foreach(i RANGE 2)
    list(GET names ${i} name)
    list(GET pads ${i} pad)
    set(dir ${WORK}/${name})
    file(MAKE_DIRECTORY ${dir}/prefs ${dir}/shots ${dir}/pictures)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env QUILTORA_TEST_PADDING=${pad} XDG_PICTURES_DIR=${dir}/pictures
                ${QUILTORA} --headless --script ${SCRIPT} --prefs-dir ${dir}/prefs --screenshot-dir ${dir}/shots
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "run ${i} ended with ${rc}:\n${out}${err}")
    endif()
    list(APPEND runs ${dir}/shots)
endforeach()
list(GET runs 0 first)
file(GLOB shots RELATIVE ${first} ${first}/*.png)
list(LENGTH shots count)
if(count EQUAL 0)
    message(FATAL_ERROR "the script took no screenshots")
endif()
set(differ)
foreach(shot ${shots})
    file(SHA256 ${first}/${shot} want)
    foreach(other ${runs})
        file(SHA256 ${other}/${shot} got)
        if(NOT got STREQUAL want)
            list(APPEND differ "${shot} (${other})")
        endif()
    endforeach()
endforeach()
if(differ)
    message(FATAL_ERROR "pictures differ between runs: ${differ}")
endif()
message("${count} pictures the same in every run")
