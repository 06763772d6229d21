# Runs the include check on a copy of the source tree: the copy passes, each
# planted wrong include fails it with the offending file named, and each planted
# include in the allowed direction passes.
# cmake -DROOT=<source tree> -DWORK=<scratch folder> -P plantedIncludes.cmake
cmake_minimum_required(VERSION 3.25)

set(_tree ${WORK}/tree)
file(REMOVE_RECURSE ${WORK})
foreach(_dir platform resources store formats tool framework controls views dialogs print dialer media app)
  if(IS_DIRECTORY ${ROOT}/${_dir})
    file(COPY ${ROOT}/${_dir} DESTINATION ${_tree} FILES_MATCHING PATTERN "*.h" PATTERN "*.cpp")
  endif()
endforeach()

function(run_check out_rc out_text)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${_tree} -P ${ROOT}/cmake/checkIncludes.cmake
                  RESULT_VARIABLE _rc OUTPUT_VARIABLE _o ERROR_VARIABLE _e)
  set(${out_rc} ${_rc} PARENT_SCOPE)
  set(${out_text} "${_o}${_e}" PARENT_SCOPE)
endfunction()

run_check(_rc _text)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "The unchanged tree fails the include check:\n${_text}")
endif()

# folder | include line | expected: bad (must fail) or ok (must pass)
set(_cases
  "views|#include \"app/CMainFrame.h\"|bad"
  "views|#include \"dialogs/CFieldsDialog.h\"|bad"
  "dialogs|#include \"app/CTavirApp.h\"|bad"
  "dialogs|#include \"print/printing.h\"|bad"
  "media|#include \"dialer/dialing.h\"|bad"
  "controls|#include \"views/CTavirView.h\"|bad"
  "framework|#include \"controls/CDigitEdit.h\"|bad"
  "framework|  #  include <app/CMainFrame.h>|bad"
  "store|#include <QString>|bad"
  "formats|#include <QtCore/QFile>|bad"
  "platform|#include \"store/PersonList.h\"|bad"
  "resources|#include \"framework/CView.h\"|bad"
  "tool|#include \"views/CTavirView.h\"|bad"
  "store|#include <vector>|ok"
  "formats|#include \"store/PersonList.h\"|ok"
  "views|#include \"controls/CDigitEdit.h\"|ok"
  "dialogs|#include \"views/CTavirView.h\"|ok"
  "print|#include \"resources/commandIds.h\"|ok"
  "app|#include \"media/cdPlayer.h\"|ok"
  "app|#include <QWidget>|ok")

set(_failures "")
set(_n 0)
foreach(_case IN LISTS _cases)
  string(REPLACE "|" ";" _fields "${_case}")
  list(GET _fields 0 _dir)
  list(GET _fields 1 _line)
  list(GET _fields 2 _expect)
  math(EXPR _n "${_n} + 1")
  set(_file ${_tree}/${_dir}/planted${_n}.cpp)
  file(MAKE_DIRECTORY ${_tree}/${_dir})
  file(WRITE ${_file} "// planted\n${_line}\n")
  run_check(_rc _text)
  file(REMOVE ${_file})
  if(_expect STREQUAL "bad")
    if(_rc EQUAL 0)
      string(APPEND _failures "  ${_dir}: ${_line} passed the check\n")
    elseif(NOT _text MATCHES "${_dir}/planted${_n}.cpp")
      string(APPEND _failures "  ${_dir}: ${_line} failed without naming its file:\n${_text}\n")
    endif()
  elseif(NOT _rc EQUAL 0)
    string(APPEND _failures "  ${_dir}: ${_line} was refused:\n${_text}\n")
  endif()
endforeach()

if(_failures)
  message(FATAL_ERROR "The include check judged planted includes wrongly:\n${_failures}")
endif()
