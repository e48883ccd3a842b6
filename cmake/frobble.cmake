# Shared helpers for the project's CMake files.

# frobble_library(NAME DIR [GLOB_RECURSE] [EXCLUDE file...] [DEPS target...])
# A static library of every .cpp in DIR (an interface library while DIR has none yet).
# It is built with the project's warnings and sanitizers, and passes both on to every
# target that links it, so that executables are instrumented and linked to match.
function(frobble_library name dir)
  cmake_parse_arguments(ARG "GLOB_RECURSE" "" "EXCLUDE;DEPS" ${ARGN})
  if(ARG_GLOB_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  else()
    file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  endif()
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources "${ex}")
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} frobble_warnings frobble_sanitize)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} frobble_warnings frobble_sanitize)
  endif()
endfunction()
