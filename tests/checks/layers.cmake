# Checks that the includes of the sources point down the layers:
#
#   platform/core   nothing above itself, no Qt
#   model           platform/core, no Qt
#   platform/ui     platform/core
#   controls        platform/ui, platform/core
#   common          anything but the editor and the dialogs
#   dialogs         common, controls, platform/*, model
#
# (each folder may include its own headers). A quoted include is resolved
# next to the including file first, then from the top of the tree; one that
# names no file of the tree (a generated header) is not a layer's.
#
#   cmake -DROOT=<top of the tree> -P layers.cmake
# Lists every include that breaks a rule and fails when there is one.
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<top of the tree> -P layers.cmake")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

# The layer of a path below ROOT: platform/core, platform/ui, or its first folder.
function(layer_of path out)
  file(RELATIVE_PATH rel "${ROOT}" "${path}")
  if(rel MATCHES "^platform/(core|ui)/")
    set(${out} "platform/${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(rel MATCHES "^([^/]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

set(allowed_platform/core platform/core)
set(allowed_model model platform/core)
set(allowed_platform/ui platform/ui platform/core)
set(allowed_controls controls platform/ui platform/core)
set(allowed_common common controls model platform/ui platform/core)
set(allowed_dialogs dialogs common controls model platform/ui platform/core)
set(no_qt platform/core model)

set(violations "")
set(checked 0)
foreach(layer platform/core model platform/ui controls common dialogs)
  file(GLOB_RECURSE sources "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.cpp")
  foreach(src IN LISTS sources)
    file(STRINGS "${src}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    get_filename_component(dir "${src}" DIRECTORY)
    file(RELATIVE_PATH shown "${ROOT}" "${src}")
    foreach(line IN LISTS lines)
      math(EXPR checked "${checked} + 1")
      if(NOT line MATCHES "include[ \t]*([<\"])([^>\"]+)[>\"]")
        continue()
      endif()
      set(quote "${CMAKE_MATCH_1}")
      set(name "${CMAKE_MATCH_2}")
      if(layer IN_LIST no_qt AND name MATCHES "^Q[A-Za-z]")
        list(APPEND violations "${shown}: Qt header <${name}> in ${layer}")
        continue()
      endif()
      # Angle includes are the system's and libraries' headers, except a
      # path into the tree written with angles.
      if(quote STREQUAL "<" AND NOT name MATCHES "^(model|platform|controls|common|dialogs|editor|host|resources|tests)/")
        continue()
      endif()
      if(quote STREQUAL "\"" AND EXISTS "${dir}/${name}")
        get_filename_component(target "${dir}/${name}" ABSOLUTE)
      elseif(EXISTS "${ROOT}/${name}")
        get_filename_component(target "${ROOT}/${name}" ABSOLUTE)
      else()
        continue()
      endif()
      layer_of("${target}" to)
      if(NOT to IN_LIST allowed_${layer})
        list(APPEND violations "${shown}: includes ${name}, of ${to}, which ${layer} may not include")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(LENGTH violations n)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "${n} include(s) against the layers:\n  ${text}")
endif()
message(STATUS "layers hold: ${checked} includes checked")
