# The desktop host as a library of its own, so the launcher and the tests
# share it: include this file, then link salon_desktop_host.
include_guard(GLOBAL)
add_library(salon_desktop_host STATIC ${CMAKE_CURRENT_LIST_DIR}/DesktopHost.cpp)
target_link_libraries(salon_desktop_host PUBLIC salon_game engine)
target_include_directories(salon_desktop_host PUBLIC ${PROJECT_SOURCE_DIR})  # "host/desktop/DesktopHost.h"
# The policy pages read assets/policy/ through the search paths: copy the
# texts into the build's asset tree (the source tree stays the fallback).
foreach(policy privacy.txt children.txt)
  configure_file(${PROJECT_SOURCE_DIR}/assets/policy/${policy} ${PROJECT_BINARY_DIR}/assets/policy/${policy} COPYONLY)
endforeach()
target_compile_definitions(salon_desktop_host PRIVATE SALON_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
