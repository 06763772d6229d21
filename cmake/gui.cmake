# The Qt programs and their tests.
#
# tavir_framework (framework/) is the document/view framework on Qt Widgets.
# tavir_gui holds the program's windows: app/, views/, dialogs/, print/, dialer/
# and media/ call each other (the main frame creates views, views open dialogs
# and use the shared controls of app/), so they form one library; every .cpp in
# those folders belongs to it except app/main.cpp.
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets PrintSupport Multimedia Test)
set(CMAKE_AUTOMOC ON)

tavir_layer(tavir_framework framework tavir_core Qt6::Widgets Qt6::PrintSupport)
# Finished print jobs go to the print service (CUPS) in one piece.
find_package(Cups REQUIRED)
target_link_libraries(tavir_framework PRIVATE Cups::Cups)
# The status bar's caps-lock and num-lock indicators ask the X server (XKB).
find_package(X11)
if(X11_FOUND)
  target_link_libraries(tavir_framework PRIVATE X11::X11)
  target_compile_definitions(tavir_framework PRIVATE TAVIR_HAVE_X11)
endif()

set(_gui_src)
foreach(_dir app views dialogs print dialer media)
  file(GLOB _s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${_dir}/*.cpp)
  list(APPEND _gui_src ${_s})
endforeach()
list(REMOVE_ITEM _gui_src ${CMAKE_CURRENT_SOURCE_DIR}/app/main.cpp)
add_library(tavir_gui STATIC ${_gui_src})
target_include_directories(tavir_gui PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(tavir_gui PUBLIC tavir_framework Qt6::Widgets Qt6::PrintSupport Qt6::Multimedia)

# Images, cursors and sounds: every file below resources/images, resources/cursors
# and resources/sounds, under the resource prefix of its folder (":/images/NEWU.png").
file(GLOB _res CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/resources/images/*
  ${CMAKE_CURRENT_SOURCE_DIR}/resources/cursors/*
  ${CMAKE_CURRENT_SOURCE_DIR}/resources/sounds/*)
if(_res)
  qt_add_resources(tavir_gui tavir_images PREFIX "/" BASE resources FILES ${_res})
endif()

add_executable(Tavir app/main.cpp)
target_link_libraries(Tavir PRIVATE tavir_gui)

# The help file TAVIR.HLP beside the program: the pages of resources/help as a
# binary Qt resource bundle, loaded only when help is first asked for.
file(GLOB _help CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/resources/help/*)
set(TAVIR_HELP_FILE ${CMAKE_CURRENT_BINARY_DIR}/TAVIR.HLP)
add_custom_command(OUTPUT ${TAVIR_HELP_FILE}
  COMMAND Qt6::rcc -binary ${CMAKE_CURRENT_SOURCE_DIR}/resources/help/help.qrc -o ${TAVIR_HELP_FILE}
  DEPENDS ${_help}
  COMMENT "Bundling the help pages into TAVIR.HLP")
add_custom_target(tavir_help ALL DEPENDS ${TAVIR_HELP_FILE})
add_dependencies(Tavir tavir_help)

# The start-up benchmark compares Tavir with a minimal Qt program showing one window.
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/bench/minimalWindow.cpp)
  add_executable(minimal_window bench/minimalWindow.cpp)
  target_link_libraries(minimal_window PRIVATE Qt6::Widgets)
endif()

# One Qt Test program per tests/gui/*_test.cpp, run on the offscreen platform.
file(GLOB _gui_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/gui/*_test.cpp)
foreach(_t ${_gui_tests})
  get_filename_component(_name ${_t} NAME_WE)
  add_executable(gui_${_name} ${_t})
  target_link_libraries(gui_${_name} PRIVATE tavir_gui Qt6::Test)
  target_compile_definitions(gui_${_name} PRIVATE TAVIR_HELP_FILE="${TAVIR_HELP_FILE}")
  add_dependencies(gui_${_name} tavir_help)
  add_test(NAME gui_${_name} COMMAND gui_${_name})
  set_tests_properties(gui_${_name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 60)
endforeach()
