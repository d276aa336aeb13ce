# Run by the test build.Formatted:
#   cmake -DROOT=<source folder> [-DCLANG_FORMAT=<program>] -P CheckFormat.cmake
# Every C and C++ source of the project is formatted as the repository's .clang-format says;
# the first lines that are not are printed with their file and line.
cmake_minimum_required(VERSION 3.25)
if(NOT CLANG_FORMAT)
  find_program(CLANG_FORMAT NAMES clang-format clang-format-14 REQUIRED)
endif()
set(sources)
foreach(folder library tools host tests bench fuzz examples include)
  file(GLOB_RECURSE found "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.c")
  list(APPEND sources ${found})
endforeach()
list(LENGTH sources count)
if(count LESS 100)
  message(FATAL_ERROR "only ${count} sources found under ${ROOT}")
endif()
execute_process(COMMAND "${CLANG_FORMAT}" --dry-run --Werror ${sources}
                WORKING_DIRECTORY "${ROOT}" RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  string(REGEX MATCHALL "[^\n]*: error: [^\n]*" lines "${errors}")
  list(LENGTH lines faults)
  list(SUBLIST lines 0 20 shown)
  list(JOIN shown "\n  " text)
  message(FATAL_ERROR "${faults} places are not formatted (clang-format -i fixes them):\n  ${text}")
endif()
message(STATUS "${count} sources formatted")
