# Run by the test diagram.DataLinksNoQtGui:
#   cmake "-DPROGRAMS=<program>;..." -P CheckNoQtGui.cmake
# Fails when a program loads, directly or through another library, Qt's GUI, Widgets or
# printing library.
cmake_minimum_required(VERSION 3.25)
file(GET_RUNTIME_DEPENDENCIES
  EXECUTABLES ${PROGRAMS}
  RESOLVED_DEPENDENCIES_VAR resolved
  UNRESOLVED_DEPENDENCIES_VAR unresolved)
set(found)
foreach(library IN LISTS resolved unresolved)
  get_filename_component(name "${library}" NAME)
  if(name MATCHES "^libQt6(Gui|Widgets|PrintSupport|OpenGL)")
    list(APPEND found "${name}")
  endif()
endforeach()
if(found)
  list(JOIN found ", " text)
  message(FATAL_ERROR "${PROGRAMS} load ${text}")
endif()
list(LENGTH resolved count)
message(STATUS "${count} libraries loaded, none of Qt's GUI")
