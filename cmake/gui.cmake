# The Qt programs and their tests.
#
# Each GUI folder is a library that links only the libraries below it:
#   tavir_framework (framework/)  the document/view framework on Qt Widgets
#   tavir_controls  (controls/)   the program's shared controls and common dialogs
#   tavir_views     (views/)      the database windows (form and list)
#   tavir_dialogs, tavir_print, tavir_dialer, tavir_media   the feature folders
#   tavir_app       (app/)        the application and its main frame; Tavir is
#                                 app/main.cpp on top of it
# Every library waits for tavir_layering (top CMakeLists.txt), so an include in
# the wrong direction fails the build.
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets PrintSupport Multimedia DBus Test)
set(CMAKE_AUTOMOC ON)

# A GUI layer: the .cpp files of dir (none yet is fine), linked to the given libraries.
function(tavir_gui_layer name dir)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  list(REMOVE_ITEM _src ${CMAKE_CURRENT_SOURCE_DIR}/app/main.cpp)
  if(_src)
    add_library(${name} STATIC ${_src})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN})
    add_dependencies(${name} tavir_layering)
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

tavir_gui_layer(tavir_framework framework tavir_core Qt6::Widgets Qt6::PrintSupport)
# Finished print jobs go to the print service (CUPS) in one piece. Its client
# library is loaded when the first job goes out (framework/printQueue.cpp), so
# only its header is used here.
find_package(Cups REQUIRED)
target_include_directories(tavir_framework PRIVATE $<TARGET_PROPERTY:Cups::Cups,INTERFACE_INCLUDE_DIRECTORIES>)
target_link_libraries(tavir_framework PRIVATE ${CMAKE_DL_LIBS})
# The status bar's caps-lock and num-lock indicators ask the X server (XKB)
# over the toolkit's own connection.
pkg_check_modules(XCB_XKB IMPORTED_TARGET xcb xcb-xkb)
if(XCB_XKB_FOUND)
  target_link_libraries(tavir_framework PRIVATE PkgConfig::XCB_XKB)
  target_compile_definitions(tavir_framework PRIVATE TAVIR_HAVE_XCB_XKB)
else()
  message(STATUS "xcb-xkb not found: the key-lock indicators stay off")
endif()
tavir_gui_layer(tavir_controls controls tavir_framework)
tavir_gui_layer(tavir_views views tavir_controls)
tavir_gui_layer(tavir_dialogs dialogs tavir_views)
tavir_gui_layer(tavir_print print tavir_views)
tavir_gui_layer(tavir_dialer dialer tavir_views)
tavir_gui_layer(tavir_media media tavir_views)
# The audio outputs on Qt Multimedia: a module beside the program, loaded when
# the first sound plays (media/QtMciOutputs.cpp), so that a start loads neither
# Qt Multimedia nor the sound server's libraries. It uses only the interfaces of
# platform/mci.h (all inline), so it links no library of Tavir.
add_library(tavir_sound MODULE ${CMAKE_CURRENT_SOURCE_DIR}/media/sound/qtSoundOutputs.cpp)
target_include_directories(tavir_sound PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(tavir_sound PRIVATE Qt6::Multimedia)
set_target_properties(tavir_sound PROPERTIES PREFIX "" OUTPUT_NAME tavir-sound
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
add_dependencies(tavir_sound tavir_layering)
add_dependencies(tavir_media tavir_sound)
tavir_gui_layer(tavir_app app tavir_dialogs tavir_print tavir_dialer tavir_media tavir_version Qt6::DBus)
target_link_libraries(tavir_app PRIVATE ${CMAKE_DL_LIBS})

# Images and cursors: every file below resources/images and resources/cursors,
# under the resource prefix of its folder (":/images/NEWU.png"),
# in the lowest library whose code shows them (the buttons' bitmaps, the list's cursors).
file(GLOB _res CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/resources/images/*
  ${CMAKE_CURRENT_SOURCE_DIR}/resources/cursors/*)
if(_res)
  qt_add_resources(tavir_controls tavir_images PREFIX "/" BASE resources FILES ${_res})
endif()

add_executable(Tavir app/main.cpp)
find_package(Fontconfig REQUIRED)
target_link_libraries(Tavir PRIVATE tavir_app Fontconfig::Fontconfig)
tavir_version_note(Tavir)
# Where libcdio's archives are at hand, the program carries its code itself: the
# three shared libraries cost every start their loading and relocation, for code
# that only the CD panel runs. The archives follow Tavir's libraries on the link
# line and stand in for the shared libraries that tavir_platform names, which
# --as-needed then leaves out.
tavir_static_archives(_cdio_archives cdio_paranoia cdio_cdda cdio)
if(_cdio_archives)
  target_link_libraries(Tavir PRIVATE tavir_platform ${_cdio_archives})
  target_link_options(Tavir PRIVATE LINKER:--as-needed)
elseif(NOT TAVIR_SANITIZE AND NOT TAVIR_FUZZ)
  message(STATUS "Tavir: libcdio archives not found; linking the shared libraries")
endif()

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

# The title sound beside the program, where the wave device looks for it.
set(TAVIR_TITLE_SOUND ${CMAKE_CURRENT_BINARY_DIR}/tavir1.wav)
add_custom_command(OUTPUT ${TAVIR_TITLE_SOUND}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/resources/sounds/tavir1.wav ${TAVIR_TITLE_SOUND}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/resources/sounds/tavir1.wav)
add_custom_target(tavir_sounds ALL DEPENDS ${TAVIR_TITLE_SOUND})
add_dependencies(Tavir tavir_sounds)

# The start-up benchmark compares Tavir with a minimal Qt program showing one window.
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/bench/minimalWindow.cpp)
  add_executable(minimal_window bench/minimalWindow.cpp)
  target_link_libraries(minimal_window PRIVATE Qt6::Widgets)
endif()

# One Qt Test program per tests/gui/*_test.cpp, run on the offscreen platform.
# Each links the library of the layer it tests (and so only what that layer
# needs); tests not named here drive the whole program and link tavir_app.
set(_gui_test_layer_framework_test tavir_framework)
set(_gui_test_layer_display_test tavir_framework)
set(_gui_test_layer_filedialog_test tavir_controls)
set(_gui_test_layer_form_layout_test tavir_views)
set(_gui_test_layer_form_record_test tavir_views)
set(_gui_test_layer_form_look_test tavir_views)
set(_gui_test_layer_grid_input_test tavir_views)
set(_gui_test_layer_grid_state_test tavir_views)
set(_gui_test_layer_grid_view_test tavir_views)
set(_gui_test_layer_accessibility_test tavir_views)
set(_gui_test_layer_fieldsdialog_test tavir_dialogs)
file(GLOB _gui_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/gui/*_test.cpp)
foreach(_t ${_gui_tests})
  get_filename_component(_name ${_t} NAME_WE)
  set(_layer tavir_app)
  if(DEFINED _gui_test_layer_${_name})
    set(_layer ${_gui_test_layer_${_name}})
  endif()
  add_executable(gui_${_name} ${_t})
  target_link_libraries(gui_${_name} PRIVATE ${_layer} Qt6::Test)
  target_compile_definitions(gui_${_name} PRIVATE TAVIR_HELP_FILE="${TAVIR_HELP_FILE}")
  add_dependencies(gui_${_name} tavir_help tavir_sounds)
  add_test(NAME gui_${_name} COMMAND gui_${_name})
  set_tests_properties(gui_${_name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 60)
endforeach()

# The key-lock indicators as the X server keeps them: under a private X server.
if(XCB_XKB_FOUND)
  target_link_libraries(gui_display_test PRIVATE PkgConfig::XCB_XKB)
  target_compile_definitions(gui_display_test PRIVATE TAVIR_HAVE_XCB_XKB)
  find_program(TAVIR_XVFB_RUN xvfb-run)
  if(TAVIR_XVFB_RUN)
    add_test(NAME gui_display_x11 COMMAND ${TAVIR_XVFB_RUN} -a $<TARGET_FILE:gui_display_test>
                                          keyLocksFollowTheServersIndicators)
    set_tests_properties(gui_display_x11 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb" TIMEOUT 60)
    # The system's X keyboard library copies names out of the server's replies
    # with strndup, which the sanitizer's strict string check takes for a read
    # beyond them; the rest of its checks stay.
    if(TAVIR_SANITIZE)
      set_tests_properties(gui_display_x11 PROPERTIES ENVIRONMENT_MODIFICATION
                                                        "ASAN_OPTIONS=string_append::strict_string_checks=0")
    endif()
  endif()
endif()

# The accessibility test switches Qt's accessibility on as a screen reader
# would, which only the platform layer offers.
if(TARGET gui_accessibility_test)
  target_link_libraries(gui_accessibility_test PRIVATE Qt6::GuiPrivate)
endif()

# The help test reads the dialog ids from the sources.
if(TARGET gui_helpcontent_test)
  target_compile_definitions(gui_helpcontent_test PRIVATE TAVIR_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
endif()

# The command-line test runs the program itself.
if(TARGET gui_commandline_test)
  target_compile_definitions(gui_commandline_test PRIVATE TAVIR_PROGRAM="$<TARGET_FILE:Tavir>")
  add_dependencies(gui_commandline_test Tavir)
endif()
