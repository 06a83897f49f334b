# The layering rule: a file of a library includes headers of that library and
# of the libraries it links, directly or through them, and nothing else of the
# tree. Every library records its folder, its files and what it links; the
# layering target checks every quoted include of those files on each build.

# fizz_layer(NAME DIR RECURSIVE FILES... USES targets...)
# DIR may be empty for a library that only groups others (engine).
function(fizz_layer name dir recursive)
  cmake_parse_arguments(PARSE_ARGV 3 layer "" "" "FILES;USES")
  set_property(GLOBAL APPEND PROPERTY FIZZ_LAYERS ${name})
  set_property(GLOBAL PROPERTY FIZZ_LAYER_${name}_DIR "${dir}")
  set_property(GLOBAL PROPERTY FIZZ_LAYER_${name}_RECURSIVE ${recursive})
  set(files ${layer_FILES})
  if(dir)
    if(recursive)
      file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.h)
    else()
      file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.h)
    endif()
    list(APPEND files ${headers})
  endif()
  set_property(GLOBAL PROPERTY FIZZ_LAYER_${name}_FILES "${files}")
  set_property(GLOBAL PROPERTY FIZZ_LAYER_${name}_USES "${layer_USES}")
endfunction()

# The layers a layer may include: itself and, through what it links, every
# layer below it.
function(fizz_layer_closure name out)
  set(result ${name})
  set(todo ${name})
  get_property(layers GLOBAL PROPERTY FIZZ_LAYERS)
  while(todo)
    list(POP_FRONT todo current)
    get_property(uses GLOBAL PROPERTY FIZZ_LAYER_${current}_USES)
    foreach(u ${uses})
      if(u IN_LIST layers AND NOT u IN_LIST result)
        list(APPEND result ${u})
        list(APPEND todo ${u})
      endif()
    endforeach()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Writes the table the check reads and adds the check to every build.
function(fizz_check_layers)
  get_property(layers GLOBAL PROPERTY FIZZ_LAYERS)
  set(table "set(FIZZ_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")\nset(FIZZ_LAYERS ${layers})\n")
  foreach(l ${layers})
    get_property(dir GLOBAL PROPERTY FIZZ_LAYER_${l}_DIR)
    get_property(recursive GLOBAL PROPERTY FIZZ_LAYER_${l}_RECURSIVE)
    get_property(files GLOBAL PROPERTY FIZZ_LAYER_${l}_FILES)
    fizz_layer_closure(${l} allowed)
    string(APPEND table "set(FIZZ_LAYER_${l}_DIR \"${dir}\")\nset(FIZZ_LAYER_${l}_RECURSIVE ${recursive})\n"
           "set(FIZZ_LAYER_${l}_FILES \"${files}\")\nset(FIZZ_LAYER_${l}_ALLOWED ${allowed})\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/layers_table.cmake "${table}")
  add_custom_target(layering ALL
    COMMAND ${CMAKE_COMMAND} -DTABLE=${CMAKE_BINARY_DIR}/layers_table.cmake -P ${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake
    COMMENT "Checking the includes of every library against its layer"
    VERBATIM)
endfunction()
