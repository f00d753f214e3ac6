# The web build (configured with emcmake): SDL2, SDL2_image, SDL2_mixer, SDL2_ttf and the libraries
# under them are the static emscripten builds of Debian's sources made by scripts/build-web-libs.sh;
# the page is the game's script, wasm and packed data beside an HTML page of our own (web/).
set(QUILTORA_WEB_LIBS "" CACHE PATH "Prefix of the web libraries (printed by scripts/build-web-libs.sh)")
if(NOT EXISTS "${QUILTORA_WEB_LIBS}/lib/libSDL2.a")
    message(FATAL_ERROR "QUILTORA_WEB_LIBS must name the prefix that scripts/build-web-libs.sh built")
endif()
set(QUILTORA_TESTS OFF CACHE BOOL "" FORCE)
set(QUILTORA_BENCH OFF CACHE BOOL "" FORCE)

# The same targets the desktop gets from pkg-config and CMake packages.
set(libs "")
foreach(name SDL2_image SDL2_mixer SDL2_ttf SDL2 png16 freetype vorbisfile vorbis ogg z)
    set(file "${QUILTORA_WEB_LIBS}/lib/lib${name}.a")
    if(NOT EXISTS "${file}")
        message(FATAL_ERROR "web library missing: ${file}")
    endif()
    list(APPEND libs "${file}")
endforeach()
add_library(PkgConfig::SDL INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL INTERFACE "${QUILTORA_WEB_LIBS}/include/SDL2" "${QUILTORA_WEB_LIBS}/include")
target_link_libraries(PkgConfig::SDL INTERFACE ${libs})

# nlohmann/json is headers only: the host's copy serves, without the rest of the host's headers.
find_path(QUILTORA_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/host-include)
file(CREATE_LINK ${QUILTORA_JSON_INCLUDE}/nlohmann ${CMAKE_BINARY_DIR}/host-include/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${CMAKE_BINARY_DIR}/host-include)

# The C++ library of this emscripten has coroutines only as <experimental/coroutine>.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/web/include)
# The compiler takes the names in std through the shim but still warns that they are experimental.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

find_package(Python3 COMPONENTS Interpreter REQUIRED)

# Every emcc call keeps Debian's prebuilt system libraries as they are; the linker's JS tools need
# Debian's node modules when the machine's node is another one.
set(emcc_env EM_FROZEN_CACHE=1)
if(EXISTS /usr/share/nodejs)
    list(APPEND emcc_env NODE_PATH=/usr/share/nodejs)
endif()
set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env ${emcc_env})
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env ${emcc_env})

# Links the game into build-web/index.html with its script, wasm and data beside it.
function(quiltora_web_page target)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX ".html")
    target_link_options(${target} PRIVATE
        "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/shell.html"
        "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/quiltora-library.js"
        "SHELL:--preload-file ${CMAKE_BINARY_DIR}/data@/data"
        -sMINIFY_HTML=0
        -sALLOW_MEMORY_GROWTH=1
        -sINITIAL_MEMORY=134217728
        # SDL's audio reaches two JS helpers that this emscripten links only when something names
        # them: the page's library does (and so keeps '$' out of the command line).
        -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=quiltora_sdl_audio_helpers
        "-sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString"
        -sEXPORTED_FUNCTIONS=_main,_malloc,_free)
    # The data is packed at link time: a changed layout or picture links the page again.
    file(GLOB_RECURSE data_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
        ${CMAKE_SOURCE_DIR}/web/shell.html ${CMAKE_SOURCE_DIR}/web/quiltora-library.js
        ${CMAKE_SOURCE_DIR}/web/service-worker.js ${CMAKE_SOURCE_DIR}/tools/web/pack_page.py ${data_files})
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest
                ${CMAKE_BINARY_DIR}/manifest.webmanifest
        COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/web/make_icon.py
                ${CMAKE_SOURCE_DIR}/data/assets/Sewing/Girl/Frocks/1.svg ${CMAKE_BINARY_DIR}/icon.svg
        # The offline worker, versioned by the files, and every file's .gz and .br beside it.
        COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/web/pack_page.py
                ${CMAKE_SOURCE_DIR}/web/service-worker.js ${CMAKE_BINARY_DIR}
        VERBATIM)
endfunction()
