# The layering check on a two-layer tree (high links low): an include down
# passes; one up, or into no library, fails naming the file and the rule.
# Run as: cmake -DCHECK=cmake/check_layers.cmake -DWORK=DIR -P check_layers_test.cmake
cmake_minimum_required(VERSION 3.22)
set(root ${WORK}/layers_fixture)
file(REMOVE_RECURSE ${root})
file(WRITE ${root}/engine/low/low.h "#pragma once\n")
file(WRITE ${root}/game/high/high.h "#pragma once\n#include \"engine/low/low.h\"\n")
file(WRITE ${root}/table.cmake "set(FIZZ_SOURCE_DIR ${root})
set(FIZZ_LAYERS low high)
set(FIZZ_LAYER_low_DIR engine/low)
set(FIZZ_LAYER_low_RECURSIVE OFF)
set(FIZZ_LAYER_low_FILES ${root}/engine/low/low.cpp)
set(FIZZ_LAYER_low_ALLOWED low)
set(FIZZ_LAYER_high_DIR game)
set(FIZZ_LAYER_high_RECURSIVE ON)
set(FIZZ_LAYER_high_FILES ${root}/game/high/high.h)
set(FIZZ_LAYER_high_ALLOWED high low)
")

# include in low.cpp | 1 when the check must fail | texts its output must hold
set(cases
  "engine/low/low.h|0|"
  "stb/stb_truetype.h|0|"
  "game/high/high.h|1|engine/low/low.cpp includes \"game/high/high.h\" of high|low may use only low"
  "platform/none/none.h|1|\"platform/none/none.h\", which is part of no library of this build")
set(failed "")
foreach(c ${cases})
  string(REPLACE "|" ";" c "${c}")
  list(GET c 0 header)
  list(GET c 1 want)
  list(SUBLIST c 2 -1 texts)
  file(WRITE ${root}/engine/low/low.cpp "#include \"${header}\"\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DTABLE=${root}/table.cmake -P ${CHECK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(got 0)
  if(NOT rc EQUAL 0)
    set(got 1)
  endif()
  set(missing "")
  foreach(text ${texts})
    string(FIND "${out}" "${text}" at)
    if(at EQUAL -1)
      string(APPEND missing " \"${text}\"")
    endif()
  endforeach()
  if(NOT got EQUAL want OR missing)
    string(APPEND failed "including ${header}: wanted failure ${want}, got exit ${rc}, missing${missing}:\n${out}\n")
  endif()
endforeach()
file(REMOVE_RECURSE ${root})
if(failed)
  message(FATAL_ERROR "${failed}")
endif()
