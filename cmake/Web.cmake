# The browser build's libraries, under the names the desktop build finds them by: SDL2, SDL2_mixer,
# Bullet and nettle built for the web by scripts/web into DOCKRUN_WEB_DEPS, and the header-only
# libraries from Debian's packages, seen through a folder of their own (the whole of /usr/include
# would bring the machine's C library into the web build).
set(DOCKRUN_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps" CACHE PATH "Libraries built for the web by scripts/web")
set(_web_prefix "${DOCKRUN_WEB_DEPS}/prefix")
if(NOT EXISTS "${_web_prefix}/lib/libSDL2.a")
  message(FATAL_ERROR "No web libraries in ${DOCKRUN_WEB_DEPS}: build with scripts/web --build")
endif()

# Our errors are exceptions; Emscripten ignores throws unless both compiling and linking ask for them.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
include_directories(SYSTEM "${DOCKRUN_WEB_DEPS}/include")
# Routines use <experimental/coroutine> here on purpose (engine/core/Coroutine.h): clang 14's notice
# that it goes away in clang 15 is not news.
add_compile_options(-Wno-deprecated-experimental-coroutine)

function(dockrun_web_library name)
  cmake_parse_arguments(L "" "" "INCLUDES;LIBS;LINK_OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(_libs)
  foreach(l ${L_LIBS})
    list(APPEND _libs "${_web_prefix}/lib/lib${l}.a")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${L_INCLUDES}" INTERFACE_LINK_LIBRARIES "${_libs}"
                        INTERFACE_LINK_OPTIONS "${L_LINK_OPTIONS}")
endfunction()

# SDL's JavaScript calls two of Emscripten's library functions that only its own port asks for
# (named in a file: their '$' would not survive the build tool's command lines).
set(_sdl_js "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/sdl2-js-functions.json")
dockrun_web_library(PkgConfig::SDL2 INCLUDES "${_web_prefix}/include/SDL2;${_web_prefix}/include" LIBS SDL2
                    LINK_OPTIONS "${_sdl_js}")
dockrun_web_library(PkgConfig::SDL2_HAPTICS INCLUDES "${_web_prefix}/include/SDL2;${_web_prefix}/include" LIBS SDL2)
dockrun_web_library(PkgConfig::SDL2_MIXER INCLUDES "${_web_prefix}/include/SDL2;${_web_prefix}/include" LIBS SDL2_mixer SDL2)
dockrun_web_library(PkgConfig::BULLET INCLUDES "${_web_prefix}/include/bullet" LIBS BulletDynamics BulletCollision LinearMath)
dockrun_web_library(PkgConfig::NETTLE INCLUDES "${_web_prefix}/include" LIBS nettle)
# Header-only on the web: the folder above holds them; tinygltf's implementation is compiled by
# engine/graphics.
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
add_library(TinyGLTF::TinyGLTF INTERFACE IMPORTED GLOBAL)
# One thread: the browser's fetch and storage answer on the main loop.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
