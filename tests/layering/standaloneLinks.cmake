# Configures the stand-in tree of standalone/ once per case: the configure must
# fail exactly when setup links a library of Tavir, directly or through others.
# cmake -DROOT=<source tree> -DWORK=<scratch folder> -P standaloneLinks.cmake
cmake_minimum_required(VERSION 3.25)

# links | through another library | expected: bad (configure fails) or ok
set(_cases
  "tavir_core||bad"
  "tavir_views|ON|bad"
  "||ok"
  "helper||ok")

set(_failures "")
set(_n 0)
foreach(_case IN LISTS _cases)
  string(REPLACE "|" ";" _fields "${_case}")
  list(GET _fields 0 _links)
  list(GET _fields 1 _via)
  list(GET _fields 2 _expect)
  math(EXPR _n "${_n} + 1")
  file(REMOVE_RECURSE ${WORK}/${_n})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${ROOT}/tests/layering/standalone -B ${WORK}/${_n}
                          -DTAVIR_ROOT=${ROOT} "-DSETUP_LINKS=${_links}" "-DVIA=${_via}"
                  RESULT_VARIABLE _rc OUTPUT_VARIABLE _o ERROR_VARIABLE _e)
  if(_expect STREQUAL "bad")
    if(_rc EQUAL 0)
      string(APPEND _failures "  setup linking ${_links} (via: ${_via}) was accepted\n")
    elseif(NOT _e MATCHES "must link no library of Tavir")
      string(APPEND _failures "  setup linking ${_links} failed for another reason:\n${_e}\n")
    endif()
  elseif(NOT _rc EQUAL 0)
    string(APPEND _failures "  setup linking '${_links}' was refused:\n${_e}\n")
  endif()
endforeach()

if(_failures)
  message(FATAL_ERROR "The installer's link check judged wrongly:\n${_failures}")
endif()
