# Fails when a library file includes a layer it must not see.
#
#   cmake -DSOURCE_DIR=<tree> [-DINTERNAL_HEADERS=a/B.h,c/D.h] -P CheckLayering.cmake
#
# The layers, lowest first: platform, core, topology, geometry, container. A
# header, source or *.def file may include its own layer and those below it.
# interface_maps stands beside them: it includes platform, core, itself and,
# of geometry, only the point type geometry/Vector.h; nothing else includes it.
# A public header (any header or *.def not named in INTERNAL_HEADERS) must not
# include an internal one, since only public headers are installed.
# Includes of anything outside these folders (the standard library, tests)
# are not checked.

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckLayering: pass -DSOURCE_DIR=<tree>")
endif()
string(REPLACE "," ";" internal "${INTERNAL_HEADERS}")

set(stacked platform core topology geometry container)
set(modules ${stacked} interface_maps)

# Whether a file of module `from` may include a file `header` of module `to`.
function(allowed from to header result)
  if(from STREQUAL "interface_maps")
    if(to MATCHES "^(platform|core|interface_maps)$" OR header STREQUAL "geometry/Vector.h")
      set(${result} TRUE PARENT_SCOPE)
    else()
      set(${result} FALSE PARENT_SCOPE)
    endif()
  elseif(to STREQUAL "interface_maps")
    set(${result} FALSE PARENT_SCOPE)
  else()
    list(FIND stacked ${from} fromRank)
    list(FIND stacked ${to} toRank)
    if(toRank LESS_EQUAL fromRank)
      set(${result} TRUE PARENT_SCOPE)
    else()
      set(${result} FALSE PARENT_SCOPE)
    endif()
  endif()
endfunction()

set(violations 0)
set(checked 0)
# A renamed internal header would otherwise be installed unnoticed.
foreach(header IN LISTS internal)
  if(NOT EXISTS ${SOURCE_DIR}/${header})
    message("${header}: listed as internal but not there")
    math(EXPR violations "${violations} + 1")
  endif()
endforeach()
foreach(from IN LISTS modules)
  file(GLOB files ${SOURCE_DIR}/${from}/*.h ${SOURCE_DIR}/${from}/*.cpp ${SOURCE_DIR}/${from}/*.def)
  list(SORT files)
  foreach(file IN LISTS files)
    math(EXPR checked "${checked} + 1")
    file(RELATIVE_PATH rel ${SOURCE_DIR} ${file})
    set(public FALSE)
    if(rel MATCHES "\\.(h|def)$" AND NOT rel IN_LIST internal)
      set(public TRUE)
    endif()
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
        continue()
      endif()
      set(header ${CMAKE_MATCH_1})
      # A plain name is the file beside the includer, when there is one.
      if(NOT header MATCHES "/" AND EXISTS ${SOURCE_DIR}/${from}/${header})
        set(header ${from}/${header})
      endif()
      if(NOT header MATCHES "^([A-Za-z_]+)/")
        continue()
      endif()
      set(to ${CMAKE_MATCH_1})
      if(NOT to IN_LIST modules)
        continue()
      endif()
      allowed(${from} ${to} ${header} ok)
      if(NOT ok)
        message("${rel}: includes ${header}, a layer ${from} must not see")
        math(EXPR violations "${violations} + 1")
      endif()
      if(public AND header IN_LIST internal)
        message("${rel}: a public header includes the internal header ${header}")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations GREATER 0)
  message(FATAL_ERROR "${violations} layering violation(s) in ${checked} files")
endif()
message(STATUS "Layering: ${checked} files, no violations")
