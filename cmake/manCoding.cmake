# Marks a manual page as UTF-8 so that man(1) converts its umlauts: cmake -DPAGE=FILE -P manCoding.cmake
file(READ ${PAGE} _text)
string(FIND "${_text}" "coding: UTF-8" _has)
if(_has EQUAL -1)
  file(WRITE ${PAGE} "'\\\" -*- coding: UTF-8 -*-\n${_text}")
endif()
