# The browser build: the libraries that tools/web.sh built for WebAssembly (under
# LA_WEB_DEPS), named as the native build's pkg-config targets so the layers' CMake files stay
# as they are. Included by the top CMakeLists.txt in place of the system packages.
set(LA_WEB_DEPS "" CACHE PATH "Prefix of the libraries built for WebAssembly")
if(NOT EXISTS "${LA_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "LA_WEB_DEPS (${LA_WEB_DEPS}) has no libraries: build with tools/web.sh")
endif()

# Shims over the old standard library and the GL header of the desktop build.
include_directories(BEFORE SYSTEM ${CMAKE_CURRENT_LIST_DIR}/include)
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/include/la_web_compat.h>")
# Sequences hand over from one coroutine to the next with a tail call (current phone and desktop
# browsers have WebAssembly tail calls).
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
# The compiler still names the coroutine types by their experimental home, which is all there is.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
# No threads: a page without cross-origin isolation (any plain server, a phone on the LAN)
# cannot share memory with workers, so the program runs on the page's thread alone.

find_package(Threads REQUIRED)
find_package(fmt REQUIRED PATHS ${LA_WEB_DEPS}/lib/cmake NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE ${LA_WEB_DEPS}/include/SDL2)
target_link_libraries(PkgConfig::SDL2 INTERFACE ${LA_WEB_DEPS}/lib/libSDL2.a)

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET INTERFACE ${LA_WEB_DEPS}/include/bullet)
target_link_libraries(PkgConfig::BULLET
                      INTERFACE ${LA_WEB_DEPS}/lib/libBulletDynamics.a
                                ${LA_WEB_DEPS}/lib/libBulletCollision.a
                                ${LA_WEB_DEPS}/lib/libLinearMath.a)

# Debian's stb headers as they are; their implementations are compiled here.
add_library(la_web_stb STATIC ${CMAKE_CURRENT_LIST_DIR}/stb_impl.c)
target_include_directories(la_web_stb PUBLIC ${LA_WEB_DEPS}/include/stb ${LA_WEB_DEPS}/include)
target_compile_options(la_web_stb PRIVATE -w)
add_library(PkgConfig::STB INTERFACE IMPORTED)
target_link_libraries(PkgConfig::STB INTERFACE la_web_stb)

# WebGL 2 comes with the browser: no loader, no EGL.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
add_library(PkgConfig::EGL INTERFACE IMPORTED)

# The page: the program, its shell and its assets packed into one data file.
set(LA_WEB_ASSETS "" CACHE PATH "A native build's generated-assets folder (songs, sounds)")
function(la_web_program target)
  set(web ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(
    ${target} PRIVATE
    -sWASM=1 -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
    # The game's own heap is a few tens of MB (the songs stay in the page's files): it starts
    # small and grows when it must.
    -sINITIAL_MEMORY=50331648 -sFORCE_FILESYSTEM=1 -lidbfs.js
    -sEXPORTED_FUNCTIONS=_main,_la_web_report,_la_web_flush_failed,_la_web_flush_done,_la_web_merge,_la_page_visible,_la_web_files_not_kept,_la_web_song_reading,_la_web_song_picked,_la_web_song_refused
    -sEXPORTED_RUNTIME_METHODS=FS,ccall,UTF8ToString
    -sENVIRONMENT=web
    # SDL's audio asks for two browser helpers by name; the file spares their names the shell.
    @${web}/link.rsp
    "SHELL:--pre-js ${web}/pre.js"
    "SHELL:--pre-js ${web}/song_picker.js"
    "SHELL:--preload-file ${LA_ROOT}/assets@/assets"
    "SHELL:--preload-file ${LA_WEB_ASSETS}@/generated-assets"
    "SHELL:--exclude-file *.md")
  # The packed files are read at link time: a changed asset packs again.
  file(GLOB_RECURSE packed CONFIGURE_DEPENDS ${LA_ROOT}/assets/* ${LA_WEB_ASSETS}/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${web}/pre.js ${web}/song_picker.js ${web}/link.rsp
                                                              ${packed})
endfunction()

# The songs are made in the browser, in a worker, by the desktop build's synthesis code.
function(la_web_song_worker target)
  set(web ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  file(GLOB synth_srcs CONFIGURE_DEPENDS ${LA_ROOT}/tools/synth/*.cpp)
  add_executable(${target} ${web}/song_worker.cpp ${synth_srcs})
  target_include_directories(${target} PRIVATE ${LA_INCLUDE_ROOTS}/tools)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(
    ${target} PRIVATE
    -sWASM=1 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=worker -sFORCE_FILESYSTEM=1
    -sEXPORTED_FUNCTIONS=_la_song_count,_la_render_song
    -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString
    "SHELL:--pre-js ${web}/song_worker_pre.js")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${web}/song_worker_pre.js)
endfunction()
