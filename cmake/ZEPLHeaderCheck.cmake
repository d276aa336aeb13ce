# Every header must compile on its own: a unit that includes it first, with nothing before it,
# finds every declaration it uses. zepl_check_headers() proves that in the normal build.
#
#   zepl_check_headers(<target> [HEADERS <header>...] [C_HEADERS <header>...]
#                      [USING <library>...])
#
# Each header gets a generated translation unit that includes it twice (the second include
# proves its guard) and nothing else. The units of one call form an object library
# (<target>_headers, numbered on further calls), compiled with exactly the usage requirements
# (include folders, definitions, dependencies) that code linking <target> gets, so a header
# that reaches into a higher layer, or into Qt where its library does not link Qt, fails to
# compile. HEADERS are compiled as C++; C_HEADERS (headers a C host includes) as C and as
# C++. USING adds libraries that the target links privately and that these headers need (a
# header only the target's own units include). Paths are relative to the calling folder or
# absolute.
#
# Every header given is recorded; the test build.EveryHeaderChecked fails when a folder that
# checks headers holds one that is not checked.

option(ZEPL_CHECK_HEADERS "Compile every public header on its own as part of the build" ON)

function(zepl_check_headers target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HEADERS;C_HEADERS;USING")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zepl_check_headers: unexpected arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "zepl_check_headers: ${target} is not a target")
  endif()
  set(units)
  foreach(header IN LISTS arg_HEADERS arg_C_HEADERS)
    get_filename_component(path "${header}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(NOT EXISTS "${path}")
      message(FATAL_ERROR "zepl_check_headers: ${path} does not exist")
    endif()
    set_property(GLOBAL APPEND PROPERTY ZEPL_CHECKED_HEADERS "${path}")
    file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${path}")
    string(MAKE_C_IDENTIFIER "${relative}" name)
    set(languages cpp)
    if(header IN_LIST arg_C_HEADERS)
      list(APPEND languages c)
    endif()
    foreach(extension IN LISTS languages)
      set(unit "${PROJECT_BINARY_DIR}/header_check/${name}.${extension}")
      file(CONFIGURE OUTPUT "${unit}"
           CONTENT "#include \"${path}\"\n#include \"${path}\"\n" @ONLY)
      list(APPEND units "${unit}")
    endforeach()
  endforeach()
  if(NOT ZEPL_CHECK_HEADERS)
    return()
  endif()
  set(check ${target}_headers)
  set(number 1)
  while(TARGET ${check})
    math(EXPR number "${number} + 1")
    set(check ${target}_headers_${number})
  endwhile()
  add_library(${check} OBJECT ${units})
  target_link_libraries(${check} PRIVATE ${target} ${arg_USING})
  set_target_properties(${check} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
endfunction()

# After every folder was added: the list of checked headers for build.EveryHeaderChecked.
function(zepl_write_checked_headers file)
  get_property(headers GLOBAL PROPERTY ZEPL_CHECKED_HEADERS)
  list(REMOVE_DUPLICATES headers)
  list(SORT headers)
  list(JOIN headers "\n" content)
  file(CONFIGURE OUTPUT "${file}" CONTENT "${content}\n" @ONLY)
endfunction()
