# The browser build's dependencies: the static libraries web/build-deps.sh made from Debian's
# source packages, in PEEKSHOT_WEB_DEPS (the prefix). They are linked by path, under the same
# target names the desktop build takes from pkg-config, so the engine's link line is one.
# Emscripten's own SDL ports are never asked for: Debian freezes their cache, and linking
# -lSDL2_mixer by name would silently reach for one.

set(PEEKSHOT_WEB_DEPS "${PROJECT_SOURCE_DIR}/.cache/web-deps/prefix" CACHE PATH
    "Prefix of the browser build's libraries (made by web/build-deps.sh)")
if(NOT EXISTS "${PEEKSHOT_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "No browser libraries in ${PEEKSHOT_WEB_DEPS}: run ./dev web (or web/build-deps.sh) first")
endif()

set(_web_lib "${PEEKSHOT_WEB_DEPS}/lib")
set(_web_inc "${PEEKSHOT_WEB_DEPS}/include")

# name, archives (in link order)
function(_peekshot_web_target name)
  add_library(${name} INTERFACE IMPORTED)
  set(libs "")
  foreach(a ${ARGN})
    list(APPEND libs "${_web_lib}/${a}")
  endforeach()
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_web_inc};${_web_inc}/SDL2"
    INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

_peekshot_web_target(PkgConfig::SDL2_MIXER libSDL2_mixer.a)
_peekshot_web_target(PkgConfig::SDL2_TTF libSDL2_ttf.a libfreetype.a)
_peekshot_web_target(PkgConfig::SDL2_IMAGE libSDL2_image.a)
_peekshot_web_target(PkgConfig::SDL2 libSDL2.a)
_peekshot_web_target(peekshot_web_box2d libbox2d.a)
_peekshot_web_target(fmt::fmt libfmt.a)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_web_inc}")
set(_peekshot_box2d peekshot_web_box2d)

# The game and the engine are linked whole (their types register themselves); CMake knows
# how for the desktop linkers only, and emscripten's takes the same words.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# libc++ 13 lacks a few C++20 pieces the engine uses: web/compat fills them in, ahead of the
# system headers (as system headers themselves, so their extensions raise no warnings).
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/web/compat")

# Exceptions are part of the engine (a routine that throws is reported, content errors are
# caught); WebAssembly's own exception handling is the fast and small way to have them.
add_compile_options(-fwasm-exceptions)
# clang 14 finds the coroutine traits through web/compat/coroutine in std::experimental, says
# that road closes in clang 15 (where libc++ has <coroutine> and the header steps aside).
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)

# The browser version of the executable: peekshot.js, .wasm and .data (the content), for
# web/index.html to load. Called by CMakeLists.txt once the target exists.
function(peekshot_web_executable target)
  set(rsp "${CMAKE_BINARY_DIR}/web-link.rsp")
  # The '$' of these names does not survive the way to the linker on a command line; a
  # response file keeps them. autoResumeAudioContext lets SDL's audio start at a tap;
  # dynCall is what its audio callback is called through.
  file(WRITE "${rsp}" "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$autoResumeAudioContext,$dynCall\n")
  target_link_options(${target} PRIVATE
    "@${rsp}"
    -sUSE_SDL=0
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=67108864
    -sTOTAL_STACK=1048576
    -sMAX_WEBGL_VERSION=2
    -sMIN_WEBGL_VERSION=1
    -sENVIRONMENT=web
    -sEXIT_RUNTIME=0
    -sMODULARIZE=0
    -sEXPORTED_RUNTIME_METHODS=[FS,callMain,addRunDependency,removeRunDependency,UTF8ToString]
    -sEXPORTED_FUNCTIONS=[_main,_peekshot_active_scene]
    -lidbfs.js
    "SHELL:--preload-file ${CMAKE_BINARY_DIR}/web-assets@/Assets"
    -sMINIFY_HTML=0)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")

  file(GLOB_RECURSE PEEKSHOT_ASSET_FILES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/Assets/*")
  list(FILTER PEEKSHOT_ASSET_FILES EXCLUDE REGEX "/Assets/Script/")
  # The shipped content, without the game's sources: what --preload-file packs into .data.
  add_custom_command(
    OUTPUT "${CMAKE_BINARY_DIR}/web-assets.stamp"
    COMMAND "${CMAKE_COMMAND}" -E rm -rf "${CMAKE_BINARY_DIR}/web-assets"
    COMMAND "${CMAKE_COMMAND}" -E copy_directory "${PROJECT_SOURCE_DIR}/Assets" "${CMAKE_BINARY_DIR}/web-assets"
    COMMAND "${CMAKE_COMMAND}" -E rm -rf "${CMAKE_BINARY_DIR}/web-assets/Script"
    COMMAND "${CMAKE_COMMAND}" -E touch "${CMAKE_BINARY_DIR}/web-assets.stamp"
    DEPENDS ${PEEKSHOT_ASSET_FILES}
    COMMENT "Packing Assets/ for the browser")
  add_custom_target(peekshot_web_assets DEPENDS "${CMAKE_BINARY_DIR}/web-assets.stamp")
  add_dependencies(${target} peekshot_web_assets)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${CMAKE_BINARY_DIR}/web-assets.stamp")

  # The page and what makes it an installable app, next to the build's own files.
  set(page_files index.html peekshot-page.js sw.js manifest.webmanifest icon-192.png icon-512.png)
  foreach(f ${page_files})
    if(EXISTS "${PROJECT_SOURCE_DIR}/web/${f}")
      configure_file("${PROJECT_SOURCE_DIR}/web/${f}" "${CMAKE_BINARY_DIR}/${f}" COPYONLY)
      list(APPEND _installed "${CMAKE_BINARY_DIR}/${f}")
    endif()
  endforeach()
  configure_file("${PROJECT_SOURCE_DIR}/app/peekshot.svg" "${CMAKE_BINARY_DIR}/icon.svg" COPYONLY)

  # cmake --install build-web --prefix DIR: DIR is the site, as it is served.
  install(FILES
    "${CMAKE_BINARY_DIR}/peekshot.js"
    "${CMAKE_BINARY_DIR}/peekshot.wasm"
    "${CMAKE_BINARY_DIR}/peekshot.data"
    "${CMAKE_BINARY_DIR}/icon.svg"
    ${_installed}
    DESTINATION .)
endfunction()

# The fill-in's own check, the same table the desktop build runs against the real library;
# ./dev test runs it under node.
add_executable(charconv_check "${PROJECT_SOURCE_DIR}/web/compat/test/charconv_check.cpp")
target_link_options(charconv_check PRIVATE -sENVIRONMENT=node)
set_target_properties(charconv_check PROPERTIES SUFFIX ".js")
