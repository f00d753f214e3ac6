# Runs one libFuzzer harness for SECONDS seconds from the game's own files and the kept inputs
# that once broke it (tests/fuzz/regressions/NAME). Skipped when there is no fuzzer build.
if(NOT EXISTS "${FUZZER}")
    message("SKIPPED: no fuzzer build (${NAME}): ./test.sh makes one when clang is installed")
    return()
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/corpus" "${WORK}/crashes")

# Seeds: the files of the game that this loader reads.
if(NAME STREQUAL "Layout")
    file(GLOB_RECURSE seeds "${SOURCE}/data/layouts/*.json" "${SOURCE}/tests/data/bad-layout/*.json")
elseif(NAME STREQUAL "Prefs")
    file(GLOB_RECURSE seeds "${SOURCE}/tests/fuzz/seeds/prefs/*")
elseif(NAME STREQUAL "Strings")
    file(GLOB seeds "${SOURCE}/data/strings/*.json")
elseif(NAME STREQUAL "Wardrobe")
    # The wardrobes the tests start from, good and damaged, each under its own name.
    file(GLOB wardrobes "${SOURCE}/tests/data/wardrobe-*/wardrobe.json")
    foreach(wardrobe ${wardrobes})
        get_filename_component(from "${wardrobe}" DIRECTORY)
        get_filename_component(from "${from}" NAME)
        configure_file("${wardrobe}" "${WORK}/corpus/${from}.json" COPYONLY)
    endforeach()
elseif(NAME STREQUAL "Script")
    file(GLOB seeds "${SOURCE}/tests/scenarios/*.txt")
elseif(NAME STREQUAL "Picture")
    # The harness reads the first byte as the kind and size: even bytes are SVG.
    file(GLOB_RECURSE svgs "${SOURCE}/data/assets/UI/*.svg" "${SOURCE}/data/assets/Repair/Patches/*.svg")
    set(i 0)
    foreach(svg ${svgs})
        file(READ "${svg}" body)
        file(WRITE "${WORK}/corpus/svg-${i}" "@${body}")  # '@' is even: an SVG drawn at 40 px
        math(EXPR i "${i} + 1")
    endforeach()
    file(GLOB_RECURSE seeds "${SOURCE}/tests/fuzz/seeds/picture/*")
endif()
foreach(seed ${seeds})
    file(COPY "${seed}" DESTINATION "${WORK}/corpus")
endforeach()

set(env ${CMAKE_COMMAND} -E env LSAN_OPTIONS=suppressions=${SOURCE}/tests/fuzz/lsan.supp ASAN_OPTIONS=fast_unwind_on_malloc=0 SDL_AUDIODRIVER=dummy
    SDL_VIDEODRIVER=dummy)

# Inputs that once crashed the loader must load or be refused cleanly now.
file(GLOB regressions "${SOURCE}/tests/fuzz/regressions/${NAME}/*")
if(regressions)
    execute_process(COMMAND ${env} "${FUZZER}" ${regressions} RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "a kept input breaks the ${NAME} loader again")
    endif()
endif()

execute_process(COMMAND ${env} "${FUZZER}" "${WORK}/corpus" -max_total_time=${SECONDS} -timeout=60 -rss_limit_mb=2048
                        -max_len=65536 -artifact_prefix=${WORK}/crashes/ -print_final_stats=1
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    file(GLOB found "${WORK}/crashes/*")
    message(FATAL_ERROR "the ${NAME} fuzzer found a fault; the input is kept in ${found}; "
                        "copy it to tests/fuzz/regressions/${NAME}/ once it is fixed")
endif()
