# The graphics tests' window, platform game, render bracket and PNG helpers, a library
# of its own so that the draw-list benchmark links the same ones, also with the tests off.
add_library(frobble_graphics_test_support STATIC "${CMAKE_CURRENT_LIST_DIR}/gl_fixture.cpp")
target_include_directories(frobble_graphics_test_support PUBLIC "${PROJECT_SOURCE_DIR}")
target_link_libraries(frobble_graphics_test_support PUBLIC frobble_graphics PkgConfig::GLFW3 PkgConfig::STB)
target_compile_definitions(frobble_graphics_test_support PRIVATE FROBBLE_BINARY_DIR="${PROJECT_BINARY_DIR}")
