# A game whose scene layout is broken must stop with status 1 and one message that names the
# layout file and the JSON path of the fault, never crash.
execute_process(
    COMMAND ${QUILTORA} --headless --frames 1 --data-dir ${DATA} --prefs-dir ${WORK}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1)
    message(FATAL_ERROR "expected exit status 1, got ${rc}\n${out}${err}")
endif()
string(FIND "${err}" "layouts/Scene.json at /root/children/0/components/0/type: unknown component type 'NoSuchWidget'" found)
if(found EQUAL -1)
    message(FATAL_ERROR "the message does not name the file and the path:\n${err}")
endif()
