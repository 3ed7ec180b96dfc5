# Helpers shared by every Peekshot target: warnings, the sources glob that never comes back
# empty, and the one way to link the game and engine into an executable.

# Turns on our warnings for a target we own. Imported libraries come in as system headers,
# so their warnings stay out of our build log.
function(peekshot_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  # GCC 12's optimiser takes the standard library's own string copies (a literal joined to a
  # string, a short literal assigned) for overlapping ones; later versions do not. Off there.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(PEEKSHOT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Globs sources into OUT_VAR (re-checked at every build, so a new file is picked up without a
# manual re-configure). When nothing matches, hands back a generated empty translation unit so
# the target still exists and links.
function(peekshot_glob_sources out_var name)
  set(options RECURSE)
  cmake_parse_arguments(PARSE_ARGV 2 arg "${options}" "" "")
  if(arg_RECURSE)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${arg_UNPARSED_ARGUMENTS})
  else()
    file(GLOB found CONFIGURE_DEPENDS ${arg_UNPARSED_ARGUMENTS})
  endif()
  if(NOT found)
    set(stub "${CMAKE_BINARY_DIR}/generated/${name}_empty.cpp")
    # file(CONFIGURE) rewrites only when the text changes, so the stub does not trigger rebuilds.
    file(CONFIGURE OUTPUT "${stub}"
         CONTENT "// Generated: ${name} has no sources yet; this keeps the target alive.\n")
    set(found "${stub}")
    message(STATUS "${name}: no sources yet, using an empty translation unit")
  endif()
  set(${out_var} "${found}" PARENT_SCOPE)
endfunction()

# Links the game and the engine in whole. Both register their component types through static
# initialisers (ENGINE_REGISTER); a plain static link would drop every object file nothing
# calls into, and with it the types that only content files name.
function(peekshot_link_runtime target)
  target_link_libraries(${target} PRIVATE
    "$<LINK_LIBRARY:WHOLE_ARCHIVE,game>"
    "$<LINK_LIBRARY:WHOLE_ARCHIVE,engine>")
endfunction()
