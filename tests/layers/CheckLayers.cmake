# The layers of the code, checked from the sources alone (cmake -P):
#   cmake -DROOT=<project> -DCHECK=<src|engine|jni> [-DLIBRARY=<.so>] -P CheckLayers.cmake
#
# src:    a file in one folder of src/ may include only folders of a lower
#         rank below; folders of one rank do not include each other.
# engine: engine/ includes nothing but engine/ (and system headers), and
#         names nothing of the game.
# jni:    the JNI library carries none of the script runner or the test host.

# Folders of src/, lowest first; a folder includes only those of lower rank.
set(SRC_RANKS
  bridge=0          # the host interface and its transport
  state=1           # shared game state and the store's keys
  core=2            # the framework: screen manager, view bases, layers, managers, the SDK manager
  locks=3           # locked items and levels, their padlocks and the waiting overlay
  kits=4 privacy=4 promo=4 support=4   # building blocks and feature views on the framework
  pages=5           # logo, home, role choice, map, stage end
  stages/salon=6 stages/wash=6
  stages/show=7     # shows the salon's girl
  app=8             # wires it all: start-up, the scene table, the host's callbacks, plug-ins
  play=9            # script runner, scene dump, headless driver, test host: never shipped
)

set(problems "")

function(folder_of path out)  # "stages/wash/MaskView.h" -> "stages/wash"; "core/X.h" -> "core"
  if(path MATCHES "^stages/([^/]+)/")
    set(${out} "stages/${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(path MATCHES "^([^/]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

function(rank_of folder out)
  set(found -1)
  foreach(entry ${SRC_RANKS})
    if(entry MATCHES "^(.+)=([0-9]+)$" AND CMAKE_MATCH_1 STREQUAL folder)
      set(found ${CMAKE_MATCH_2})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The quoted includes of a file, one per list entry.
function(quoted_includes file out)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  set(result "")
  foreach(line ${lines})
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      list(APPEND result "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

if(CHECK STREQUAL "src")
  file(GLOB_RECURSE files RELATIVE ${ROOT}/src ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/src/*.h.in)
  foreach(file ${files})
    folder_of(${file} from)
    rank_of("${from}" fromRank)
    if(fromRank LESS 0)
      string(APPEND problems "src/${file}: folder '${from}' has no rank in tests/layers/CheckLayers.cmake\n")
      continue()
    endif()
    quoted_includes(${ROOT}/src/${file} includes)
    foreach(inc ${includes})
      folder_of(${inc} to)
      if(to STREQUAL "" OR to STREQUAL "engine" OR to STREQUAL from)
        continue()  # the engine, a generated header beside the file, or its own folder
      endif()
      rank_of("${to}" toRank)
      if(toRank LESS 0)
        continue()  # not a folder of src/ (a header the build generates)
      endif()
      if(NOT toRank LESS fromRank)
        string(APPEND problems "src/${file}: ${from} (rank ${fromRank}) includes \"${inc}\" of ${to} (rank ${toRank})\n")
      endif()
    endforeach()
  endforeach()
elseif(CHECK STREQUAL "engine")
  file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/engine/*.h ${ROOT}/engine/*.cpp)
  file(GLOB_RECURSE buildFiles RELATIVE ${ROOT} ${ROOT}/engine/*.cmake ${ROOT}/engine/CMakeLists.txt)
  foreach(file ${files} ${buildFiles})
    quoted_includes(${ROOT}/${file} includes)
    foreach(inc ${includes})
      if(NOT inc MATCHES "^engine/")
        string(APPEND problems "${file}: includes \"${inc}\"; the engine includes only engine/\n")
      endif()
    endforeach()
    file(STRINGS ${ROOT}/${file} named REGEX "[Ss][Aa][Ll][Oo][Nn]|[Tt][Ii][Kk][Oo]|SALN")
    foreach(line ${named})
      string(APPEND problems "${file}: names the game: ${line}\n")
    endforeach()
  endforeach()
elseif(CHECK STREQUAL "jni")
  execute_process(COMMAND nm -C ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIBRARY}")
  endif()
  string(REGEX MATCHALL "[^\n]*(ScriptRunner|ScriptParser|ScriptCommand|SceneDump|NodePath|GameDriver|TestHost)[^\n]*" found "${symbols}")
  foreach(line ${found})
    string(APPEND problems "${LIBRARY}: test code: ${line}\n")
  endforeach()
else()
  message(FATAL_ERROR "CHECK must be src, engine or jni")
endif()

if(problems)
  message(FATAL_ERROR "Layer rules broken:\n${problems}")
endif()
message(STATUS "layers (${CHECK}): clean")
