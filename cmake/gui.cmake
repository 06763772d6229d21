# The Qt programs. Tavir is the desktop program; until its main frame exists it
# shows a placeholder window.
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets)
set(CMAKE_AUTOMOC ON)

add_executable(Tavir app/main.cpp)
target_link_libraries(Tavir PRIVATE tavir_core Qt6::Widgets)
