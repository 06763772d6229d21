# Checks that every folder of the source tree includes only the folders below it.
# Run as a script: cmake -DROOT=<source tree> -P checkIncludes.cmake
# Fails (and names each offending line) when a file includes a folder its layer
# may not see, or when a folder without Qt includes a Qt header.

cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "checkIncludes: ROOT is not set")
endif()

# The folders whose includes are checked, with what each may include besides
# itself and system headers. "Qt" allows Qt headers.
set(_core platform store formats resources)
set(_allowed_platform platform resources)
set(_allowed_resources platform resources)
set(_allowed_store ${_core})
set(_allowed_formats ${_core})
set(_allowed_tool ${_core} tool)
set(_allowed_framework ${_core} framework Qt)
set(_allowed_controls ${_allowed_framework} controls)
set(_allowed_views ${_allowed_controls} views)
foreach(_feature dialogs print dialer media)
  set(_allowed_${_feature} ${_allowed_views} ${_feature})
endforeach()
set(_allowed_app ${_allowed_views} dialogs print dialer media app)
set(_layers platform resources store formats tool framework controls views dialogs print dialer media app)
# Every folder a quoted include may name; others (a test's own header) are not checked.
set(_known ${_layers})

set(_faults "")
foreach(_layer ${_layers})
  if(NOT IS_DIRECTORY ${ROOT}/${_layer})
    continue()
  endif()
  set(_allowed ${_allowed_${_layer}} ${_layer})
  file(GLOB_RECURSE _files ${ROOT}/${_layer}/*.h ${ROOT}/${_layer}/*.cpp)
  foreach(_file ${_files})
    file(STRINGS ${_file} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    file(RELATIVE_PATH _rel ${ROOT} ${_file})
    foreach(_line ${_lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"].*$" "\\1;\\2" _parts "${_line}")
      list(GET _parts 0 _kind)
      list(GET _parts 1 _path)
      # The source root is an include directory, so <views/x.h> reaches views/ too.
      set(_target "")
      string(REGEX MATCH "^[^/]+" _first "${_path}")
      if(_path MATCHES "/" AND _first IN_LIST _known)
        set(_target ${_first})
      elseif(_kind STREQUAL "<" AND _path MATCHES "^Q[A-Zt]")
        set(_target Qt)
      endif()
      if(_target AND NOT _target IN_LIST _allowed)
        string(APPEND _faults "  ${_rel}: ${_line}  (${_layer}/ may not include ${_target})\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(_faults)
  message(FATAL_ERROR "Includes against the layering (a folder includes only the folders below it):\n${_faults}")
endif()
