# The layering check against small trees, one per case: each tree holds one
# file with one include, and the check must pass or fail as the case says.
#
#   cmake -DCHECK_SCRIPT=<CheckLayering.cmake> -DWORK_DIR=<scratch> -P LayeringCheckCases.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT CHECK_SCRIPT OR NOT WORK_DIR)
  message(FATAL_ERROR "pass -DCHECK_SCRIPT and -DWORK_DIR")
endif()

# file | included header as written | internal headers | expected outcome
set(cases
  "core/A.h|\"platform/Config.h\"||pass"
  "core/A.h|\"core/Id.h\"||pass"
  "core/A.h|<vector>||pass"
  "core/A.h|\"gtest/gtest.h\"||pass"
  "platform/A.h|\"core/Id.h\"||fail"
  "platform/A.cpp|\"topology/TopologyData.h\"||fail"
  "core/A.cpp|\"topology/CellVertices.h\"||fail"
  "topology/A.h|<geometry/Vector.h>||fail"
  "geometry/A.h|\"topology/CellVertices.h\"||pass"
  "geometry/A.h|\"container/MeshContainer3d.h\"||fail"
  "container/A.h|\"geometry/Vector.h\"||pass"
  "container/A.h|\"interface_maps/InterfaceMaps.h\"||fail"
  "core/A.h|\"interface_maps/InterfaceMaps.h\"||fail"
  "interface_maps/A.h|\"geometry/Vector.h\"||pass"
  "interface_maps/A.h|\"core/PoolHashTable.h\"||pass"
  "interface_maps/A.cpp|\"interface_maps/B.h\"||pass"
  "interface_maps/A.h|\"geometry/Triangle.h\"||fail"
  "interface_maps/A.cpp|\"topology/TopologyData.h\"||fail"
  "interface_maps/A.h|\"container/MeshContainer3d.h\"||fail"
  "core/A.def|\"topology/B.h\"||fail"
  "core/A.h|  #  include \"topology/B.h\"||fail"
  "topology/A.h|\"topology/Hidden.h\"|topology/Hidden.h|fail"
  "topology/A.def|\"topology/Hidden.h\"|topology/Hidden.h|fail"
  "topology/A.cpp|\"topology/Hidden.h\"|topology/Hidden.h|pass"
  "topology/Hidden.h|\"topology/B.h\"|topology/Hidden.h|pass"
  "topology/A.h|\"Relations.def\"|topology/Relations.def|fail"
  "topology/A.h|\"Relations.def\"||pass"
  "topology/A.h|\"core/Id.h\"|topology/Gone.h|fail")

set(failures 0)
set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 file)
  list(GET fields 1 include)
  list(GET fields 2 internal)
  list(GET fields 3 expected)
  math(EXPR index "${index} + 1")
  set(tree ${WORK_DIR}/case${index})
  file(REMOVE_RECURSE ${tree})
  # The headers the cases name exist, so that plain names resolve as in a real tree.
  file(WRITE ${tree}/topology/Relations.def "")
  file(WRITE ${tree}/topology/Hidden.h "")
  if(include MATCHES "#")
    file(WRITE ${tree}/${file} "${include}\n")
  else()
    file(WRITE ${tree}/${file} "#include ${include}\n")
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -DINTERNAL_HEADERS=${internal} -P ${CHECK_SCRIPT}
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE output)
  if(result EQUAL 0)
    set(outcome pass)
  else()
    set(outcome fail)
  endif()
  if(NOT outcome STREQUAL expected)
    message("case ${index} (${file} including ${include}, internal '${internal}'): "
      "the check should ${expected} but did ${outcome}\n${output}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} of ${index} layering cases went wrong")
endif()
message(STATUS "Layering check: all ${index} cases as expected")
