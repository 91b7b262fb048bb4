# The engine's libraries for an NDK build, as the targets the desktop build
# gets from pkg-config: PkgConfig::SDL2 (SDL2 with SDL2_image, SDL2_mixer and
# SDL2_ttf), PkgConfig::SQLITE3, PkgConfig::CURL, pugixml::pugixml and
# RapidJSON's headers. They are prebuilt per ABI under SALON_ANDROID_DEPS:
#   <deps>/<abi>/include/...   headers (SDL2/SDL.h, sqlite3.h, curl/curl.h, pugixml.hpp, rapidjson/)
#   <deps>/<abi>/lib/...       libSDL2.so, libSDL2_image.so, libSDL2_mixer.so, libSDL2_ttf.so,
#                              libsqlite3.a, libcurl.a (with its TLS library), libpugixml.a
# host/android/README.md says how to make that folder.
set(SALON_ANDROID_DEPS "" CACHE PATH "Prebuilt Android libraries, one folder per ABI")
if(NOT SALON_ANDROID_DEPS)
  message(FATAL_ERROR "Set SALON_ANDROID_DEPS to the prebuilt libraries (host/android/README.md)")
endif()
set(salon_deps ${SALON_ANDROID_DEPS}/${ANDROID_ABI})

function(salon_android_library target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(paths "")
  foreach(name ${ARGN})
    find_library(salon_lib_${name} NAMES ${name} PATHS ${salon_deps}/lib NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    list(APPEND paths ${salon_lib_${name}})
  endforeach()
  # SDL2_image and friends include "SDL.h" plainly, so SDL2/ is a root too.
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${salon_deps}/include;${salon_deps}/include/SDL2"
                                             INTERFACE_LINK_LIBRARIES "${paths}")
endfunction()

salon_android_library(PkgConfig::SDL2 SDL2 SDL2_image SDL2_mixer SDL2_ttf)
salon_android_library(PkgConfig::SQLITE3 sqlite3)
salon_android_library(PkgConfig::CURL curl ssl crypto)
salon_android_library(pugixml::pugixml pugixml)
target_link_libraries(PkgConfig::CURL INTERFACE z)  # zlib is the NDK's
set(RapidJSON_INCLUDE_DIRS ${salon_deps}/include)
