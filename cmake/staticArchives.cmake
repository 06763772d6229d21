# tavir_static_archives(out name...): the full paths of the static archives
# lib<name>.a, in the order given, where every one of them is at hand; an empty
# list where any is missing. Sanitizer and fuzzing
# builds get none: their runtimes expect the shared libraries.
function(tavir_static_archives out)
  set(_archives)
  if(NOT TAVIR_SANITIZE AND NOT TAVIR_FUZZ)
    foreach(_name ${ARGN})
      find_library(TAVIR_STATIC_${_name} NAMES lib${_name}.a)
      if(NOT TAVIR_STATIC_${_name})
        set(_archives)
        break()
      endif()
      list(APPEND _archives ${TAVIR_STATIC_${_name}})
    endforeach()
  endif()
  set(${out} ${_archives} PARENT_SCOPE)
endfunction()
