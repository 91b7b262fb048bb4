# The JNI library for the Android host: engine + game + the JNI bridge as one
# shared library (build/libsalon_jni.so) whose SDL_main runs the game, built
# when a JDK is found here and always in the Android build.
# The Java package and the bridge class are build settings; the exported
# callback names and the Java sources follow them.
set(SALON_JAVA_PACKAGE "com/tiko/salon" CACHE STRING "Java package of the host classes (com/tiko/salon or com.tiko.salon)")
set(SALON_JAVA_BRIDGE_CLASS "SalonBridge" CACHE STRING "Class in that package whose static methods the game calls")

if(ANDROID)
  # The NDK's sysroot has jni.h, and the app's Java side is built by Gradle.
  set(JNI_INCLUDE_DIRS "")
else()
  find_package(Java COMPONENTS Runtime Development)
  # FindJNI looks under JAVA_HOME; without one, take the JDK that javac belongs to.
  if(Java_JAVAC_EXECUTABLE AND NOT DEFINED ENV{JAVA_HOME})
    get_filename_component(salon_javac_real ${Java_JAVAC_EXECUTABLE} REALPATH)
    get_filename_component(salon_jdk_bin ${salon_javac_real} DIRECTORY)
    get_filename_component(salon_jdk ${salon_jdk_bin} DIRECTORY)
    set(ENV{JAVA_HOME} ${salon_jdk})
  endif()
  # Only the headers matter: the JVM that loads the library brings itself.
  find_package(JNI COMPONENTS JVM)
  if(NOT JNI_FOUND OR NOT Java_JAVAC_EXECUTABLE)
    message(STATUS "No JDK found: the JNI library and its JVM test are not built")
    return()
  endif()
endif()

string(REPLACE "." "/" SALON_JNI_PACKAGE_PATH "${SALON_JAVA_PACKAGE}")
if(NOT SALON_JNI_PACKAGE_PATH MATCHES "^[A-Za-z_][A-Za-z0-9_]*(/[A-Za-z_][A-Za-z0-9_]*)*$")
  message(FATAL_ERROR "SALON_JAVA_PACKAGE '${SALON_JAVA_PACKAGE}' is not a Java package of plain ASCII names")
endif()
if(NOT SALON_JAVA_BRIDGE_CLASS MATCHES "^[A-Za-z][A-Za-z0-9]*$")
  message(FATAL_ERROR "SALON_JAVA_BRIDGE_CLASS '${SALON_JAVA_BRIDGE_CLASS}' must be letters and digits")
endif()
string(REPLACE "/" "." SALON_JNI_PACKAGE_DOTS "${SALON_JNI_PACKAGE_PATH}")
# Seen by salon_relocate_java wherever it is called from (tests/bridge too).
set(SALON_JNI_PACKAGE_PATH "${SALON_JNI_PACKAGE_PATH}" CACHE INTERNAL "")
set(SALON_JNI_PACKAGE_DOTS "${SALON_JNI_PACKAGE_DOTS}" CACHE INTERNAL "")
set(SALON_JNI_BRIDGE_PATH "${SALON_JNI_PACKAGE_PATH}/${SALON_JAVA_BRIDGE_CLASS}")
# JNI name mangling: "_" becomes "_1" first, then each "/" becomes "_".
string(REPLACE "_" "_1" SALON_JNI_MANGLED "${SALON_JNI_PACKAGE_PATH}")
string(REPLACE "/" "_" SALON_JNI_MANGLED "${SALON_JNI_MANGLED}")
set(SALON_JNI_PREFIX "Java_${SALON_JNI_MANGLED}_" CACHE INTERNAL "")  # tests/bridge checks the exports against it
set(SALON_JNI_GENERATED ${PROJECT_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/JniNames.h.in ${SALON_JNI_GENERATED}/bridge/JniNames.h @ONLY)

# Copies Java sources written for com.tiko.salon / SalonBridge into OUT_DIR
# under the configured package and class name; the new paths go to OUT_VAR.
function(salon_relocate_java OUT_VAR OUT_DIR)
  set(result)
  foreach(src ${ARGN})
    file(READ ${src} text)
    string(REPLACE "com.tiko.salon" "${SALON_JNI_PACKAGE_DOTS}" text "${text}")
    string(REGEX REPLACE "([^A-Za-z0-9_])SalonBridge([^A-Za-z0-9_])" "\\1${SALON_JAVA_BRIDGE_CLASS}\\2" text "${text}")
    get_filename_component(name ${src} NAME_WE)
    if(name STREQUAL "SalonBridge")
      set(name ${SALON_JAVA_BRIDGE_CLASS})
    endif()
    # Sources that name the package live in its folder; the others keep theirs.
    if(text MATCHES "package ${SALON_JNI_PACKAGE_DOTS};")
      set(out ${OUT_DIR}/${SALON_JNI_PACKAGE_PATH}/${name}.java)
    else()
      string(REGEX MATCH "package ([A-Za-z0-9_.]+);" found "${text}")
      string(REPLACE "." "/" own "${CMAKE_MATCH_1}")
      set(out ${OUT_DIR}/${own}/${name}.java)
    endif()
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/relocated.java.tmp "${text}")
    configure_file(${CMAKE_CURRENT_BINARY_DIR}/relocated.java.tmp ${out} COPYONLY)  # rewritten only when it changed
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src})
    list(APPEND result ${out})
  endforeach()
  set(${OUT_VAR} ${result} PARENT_SCOPE)
endfunction()

# A static library linked into a shared one must be position independent.
set_property(TARGET engine salon_game PROPERTY POSITION_INDEPENDENT_CODE ON)
add_library(salon_jni_objects OBJECT ${CMAKE_CURRENT_LIST_DIR}/JniHost.cpp ${CMAKE_CURRENT_LIST_DIR}/JniCallbacks.cpp
            ${CMAKE_CURRENT_LIST_DIR}/../app/AndroidMain.cpp)
target_include_directories(salon_jni_objects PUBLIC ${JNI_INCLUDE_DIRS} ${SALON_JNI_GENERATED})
target_link_libraries(salon_jni_objects PUBLIC salon_game)
set_property(TARGET salon_jni_objects PROPERTY POSITION_INDEPENDENT_CODE ON)

add_library(salon_jni SHARED $<TARGET_OBJECTS:salon_jni_objects>)
target_link_libraries(salon_jni PRIVATE salon_game engine)
# Only SDL_main, JNI_OnLoad/OnUnload and the Java_* callbacks are the
# library's interface; the version script hides everything else, the C++
# runtime's inline copies included (tests/bridge checks the export list).
set(SALON_JNI_EXPORTS ${CMAKE_CURRENT_LIST_DIR}/JniExports.map)
target_link_options(salon_jni PRIVATE -Wl,--exclude-libs,ALL -Wl,--version-script=${SALON_JNI_EXPORTS})
set_property(TARGET salon_jni APPEND PROPERTY LINK_DEPENDS ${SALON_JNI_EXPORTS})
set_target_properties(salon_jni PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})

if(ANDROID)
  target_link_libraries(salon_jni PRIVATE log)
  return()
endif()

# The Java side, compiled so that a broken stub fails the build.
file(GLOB SALON_HOST_JAVA ${PROJECT_SOURCE_DIR}/host/android/src/com/tiko/salon/*.java)
salon_relocate_java(SALON_HOST_JAVA_SOURCES ${PROJECT_BINARY_DIR}/java/host-src ${SALON_HOST_JAVA})
set(SALON_HOST_JAVA_CLASSES ${PROJECT_BINARY_DIR}/java/host)
add_custom_command(OUTPUT ${SALON_HOST_JAVA_CLASSES}/.stamp
  COMMAND ${Java_JAVAC_EXECUTABLE} -Xlint:all -Werror -d ${SALON_HOST_JAVA_CLASSES} ${SALON_HOST_JAVA_SOURCES}
  COMMAND ${CMAKE_COMMAND} -E touch ${SALON_HOST_JAVA_CLASSES}/.stamp
  DEPENDS ${SALON_HOST_JAVA_SOURCES}
  COMMENT "Compiling the Java host classes")
add_custom_target(salon_java_host ALL DEPENDS ${SALON_HOST_JAVA_CLASSES}/.stamp)
