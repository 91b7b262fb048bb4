# The desktop host as a library of its own, so the launcher and the tests
# share it: include this file, then link salon_desktop_host.
include_guard(GLOBAL)
add_library(salon_desktop_host STATIC ${CMAKE_CURRENT_LIST_DIR}/DesktopHost.cpp)
target_link_libraries(salon_desktop_host PUBLIC salon_game engine)
# The policy texts are read from the source tree when the asset tree has none.
target_compile_definitions(salon_desktop_host PRIVATE SALON_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
