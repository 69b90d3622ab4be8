# Precompiled headers (docs/build.md). Most of a translation unit's compile time goes into parsing
# the same standard headers, and in a test into GoogleTest as well; each set is compiled once and
# reused by every target whose compile flags match. Configure with
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON to build without them, which also shows a file that leans on
# them for an include it should make itself.

# GCC writes a different precompiled header each time it makes one, and ccache keys every file using
# it on its bytes: a cache shared between build folders would miss on all of them. With ccache as the
# launcher they are off unless asked for (-DCMAKE_DISABLE_PRECOMPILE_HEADERS=OFF).
if(NOT DEFINED CMAKE_DISABLE_PRECOMPILE_HEADERS AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(CMAKE_DISABLE_PRECOMPILE_HEADERS ON)
endif()

# Seen by most of the game's translation units through the engine's core headers.
set(DOCKRUN_PCH_STD <algorithm> <atomic> <cmath> <coroutine> <cstdint> <functional> <map> <memory>
    <optional> <stdexcept> <string> <string_view> <typeindex> <unordered_map> <variant> <vector>)
# Test binaries add GoogleTest (which brings the streams and threads along) and the files they read.
set(DOCKRUN_PCH_TEST ${DOCKRUN_PCH_STD} <gtest/gtest.h> <filesystem> <fstream> <sstream>)

# A target owning a precompiled header for others to reuse: its one source is empty.
function(_dockrun_pch_owner name)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Owns a precompiled header that other targets reuse.\n")
  add_library(${name} OBJECT ${source})
  list(TRANSFORM ARGN REPLACE "^(.+)$" "$<$<COMPILE_LANGUAGE:CXX>:\\1>" OUTPUT_VARIABLE headers)
  target_precompile_headers(${name} PRIVATE ${headers})
endfunction()

# Sets out to TRUE when a library target links, or one whose interface it takes in, carries an
# option that the system headers consult: SDL's pkg-config flags (-D_REENTRANT, -pthread,
# -D_DEFAULT_SOURCE) make GCC refuse a precompiled header made without them, so such targets build
# without one. Macros of the libraries' own (-DGTEST_HAS_PTHREAD=1) do not matter to it. An imported
# library is seen from here only when GLOBAL (pkg_check_modules(... GLOBAL)); those found with
# find_package in a folder (nlohmann_json, TinyGLTF, ZLIB) carry no compile options.
function(_dockrun_system_options libs out)
  set(found FALSE)
  foreach(lib IN LISTS libs)
    # Libraries only linked ($<LINK_ONLY:...>, a static library's private ones) pass on no flags.
    if(found OR lib MATCHES "^\\$<" OR NOT TARGET ${lib})
      continue()
    endif()
    # Each library's answer is kept: the game's libraries share most of their interfaces.
    get_property(known GLOBAL PROPERTY _dockrun_system_options_${lib} SET)
    if(known)
      get_property(found GLOBAL PROPERTY _dockrun_system_options_${lib})
      continue()
    endif()
    get_target_property(options ${lib} INTERFACE_COMPILE_OPTIONS)
    if(options AND options MATCHES "(^|;)(-pthread|-D_)")
      set(found TRUE)
    else()
      get_target_property(next ${lib} INTERFACE_LINK_LIBRARIES)
      if(next)
        _dockrun_system_options("${next}" found)
      endif()
    endif()
    set_property(GLOBAL PROPERTY _dockrun_system_options_${lib} ${found})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(_dockrun_targets_under dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _dockrun_targets_under(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Gives every compiled target of the project the precompiled header that fits it: tests marked with
# the property DOCKRUN_TEST (compiled at -O1, see tests/CMakeLists.txt) the test one, the others the
# standard one. Call once, after every target is defined.
function(dockrun_precompile_headers)
  if(CMAKE_DISABLE_PRECOMPILE_HEADERS)
    return()
  endif()
  _dockrun_pch_owner(dockrun_pch_std ${DOCKRUN_PCH_STD})
  _dockrun_pch_owner(dockrun_pch_test ${DOCKRUN_PCH_TEST})
  target_compile_options(dockrun_pch_test PRIVATE -O1)
  target_link_libraries(dockrun_pch_test PRIVATE GTest::gtest)
  _dockrun_targets_under(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$" OR target MATCHES "^dockrun_pch_")
      continue()
    endif()
    get_target_property(libs ${target} LINK_LIBRARIES)
    _dockrun_system_options("${libs}" excluded)
    if(excluded)
      continue()
    endif()
    get_target_property(test ${target} DOCKRUN_TEST)
    if(test)
      target_precompile_headers(${target} REUSE_FROM dockrun_pch_test)
    else()
      target_precompile_headers(${target} REUSE_FROM dockrun_pch_std)
      if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        # GCC 12 reports its false std::string copy-size warnings at -O3 (the family of GCC bug
        # 105329, for which -Wno-restrict is set) in code inlined out of a precompiled standard
        # header, and not when it parses the same headers: the code generated is the same. A build
        # without precompiled headers keeps these warnings.
        target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow)
      endif()
    endif()
  endforeach()
endfunction()
