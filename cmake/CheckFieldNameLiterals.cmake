# Run by the test build.NoFieldNameLiterals:
#   cmake -DROOT=<source folder> -P CheckFieldNameLiterals.cmake
# The model's tables name their fields once, in QuerysFields (library/model/DMQuerys.h), and
# define them in DMQuerys.cpp; everything else in the library, the tools and the host names a
# field by its constant, so that a field renamed or mistyped is a compile error, not a
# lookup that fails at run time. Comments are not searched; QuerysNames.cpp is left out
# because its reserved words include COLUMN.
cmake_minimum_required(VERSION 3.25)
file(STRINGS "${ROOT}/library/model/DMQuerys.h" definitions
     REGEX "^inline constexpr const char \\*[A-Za-z0-9]+ = \"[^\"]+\";")
set(names)
foreach(line IN LISTS definitions)
  string(REGEX REPLACE ".*= \"([^\"]+)\";.*" "\\1" name "${line}")
  list(APPEND names "${name}")
endforeach()
list(LENGTH names count)
if(count LESS 30)
  message(FATAL_ERROR "only ${count} field names found in DMQuerys.h")
endif()
# One pattern for all of them: a field name in double quotes.
list(JOIN names "|" alternatives)
set(pattern "\"(${alternatives})\"")
file(GLOB_RECURSE sources "${ROOT}/library/*.cpp" "${ROOT}/library/*.h" "${ROOT}/tools/*.cpp"
     "${ROOT}/tools/*.h" "${ROOT}/host/*.cpp" "${ROOT}/host/*.h")
set(found)
foreach(source IN LISTS sources)
  if(source MATCHES "/library/model/(DMQuerys\\.(h|cpp)|QuerysNames\\.cpp)$")
    continue()
  endif()
  file(STRINGS "${source}" lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(REGEX REPLACE "//.*$" "" code "${line}")
    if(code MATCHES "^inline constexpr const char \\*")
      continue()
    endif()
    if(code MATCHES "${pattern}")
      file(RELATIVE_PATH shown "${ROOT}" "${source}")
      list(APPEND found "${shown}:${number}: ${CMAKE_MATCH_0}")
    endif()
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n  " text)
  message(FATAL_ERROR "field names written as literals (use QuerysFields):\n  ${text}")
endif()
message(STATUS "${count} field names, none written as a literal")
