# What `cmake --install` puts under the prefix, the CMake and pkg-config packages a host
# builds against, and the Debian package that `cpack -G DEB` makes from the same rules.
#
#   bin/ZEPLHost                      the demo host (finds lib/ through its run path)
#   lib/libZEPLDLL.so.X.Y.Z           the library; soname libZEPLDLL.so.X, X the major version
#   include/zepl.h                    the fifteen functions
#   lib/cmake/ZEPL/                   find_package(ZEPL) -> ZEPL::ZEPLDLL
#   lib/pkgconfig/zepl.pc             pkg-config --cflags --libs zepl
#   share/zepl/                       the sample schema, the example designs and hosts
#
# The project version is the one version number: the library's file name and soname, the
# packages and every program's --version take it from here. Its major number changes only
# when the fifteen functions change.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set_target_properties(ZEPLDLL PROPERTIES
  VERSION ${PROJECT_VERSION}
  SOVERSION ${PROJECT_VERSION_MAJOR})
# The host finds the library beside it under any prefix, also in a moved tree.
set_target_properties(ZEPLHost PROPERTIES
  INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")

install(TARGETS ZEPLDLL EXPORT ZEPLTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/zepl.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT Development)
install(TARGETS ZEPLHost RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)

set(ZEPL_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/zepl)
install(FILES ${PROJECT_SOURCE_DIR}/examples/sample.sql DESTINATION ${ZEPL_SHARE_DIR}
  COMPONENT Runtime)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/designs/
  DESTINATION ${ZEPL_SHARE_DIR}/examples/designs COMPONENT Runtime)
install(FILES
    ${PROJECT_SOURCE_DIR}/examples/hosts/CMakeLists.txt
    ${PROJECT_SOURCE_DIR}/examples/hosts/minimal.c
    ${PROJECT_SOURCE_DIR}/examples/hosts/minimal.py
  DESTINATION ${ZEPL_SHARE_DIR}/examples/hosts COMPONENT Development)

# CMake package. The targets file finds the prefix from its own place, so the tree may be
# moved; the library's own dependencies are private to it and need not be found.
set(ZEPL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ZEPL)
install(EXPORT ZEPLTargets NAMESPACE ZEPL:: DESTINATION ${ZEPL_CMAKE_DIR}
  COMPONENT Development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/ZEPLConfig.cmake.in
  ${PROJECT_BINARY_DIR}/ZEPLConfig.cmake INSTALL_DESTINATION ${ZEPL_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ZEPLConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ZEPLConfig.cmake ${PROJECT_BINARY_DIR}/ZEPLConfigVersion.cmake
  DESTINATION ${ZEPL_CMAKE_DIR} COMPONENT Development)

# pkg-config file, relocatable in the same way: the prefix is named from the file's folder.
file(RELATIVE_PATH ZEPL_PC_TO_PREFIX
  /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" ZEPL_PC_TO_PREFIX "${ZEPL_PC_TO_PREFIX}")
set(ZEPL_PC_PREFIX "\${pcfiledir}/${ZEPL_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/zepl.pc.in ${PROJECT_BINARY_DIR}/zepl.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zepl.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT Development)

# Debian package: one package with the library, the header, the packages and the demo host.
# The libraries the programs are linked with (Qt 6 widgets, QScintilla for Qt 6 with Qt's
# print support, the C and C++ run time) come from dpkg-shlibdeps; the Firebird client is
# loaded with dlopen, so it is named here, and so is Qt's platform plugin package, without
# which no window opens. The embedded engine and isql serve databases without a server and
# the sample database: recommended, not required (a host may use a server only).
set(CPACK_PACKAGE_NAME zepl)
set(CPACK_PACKAGE_VENDOR "ZEPL")
set(CPACK_PACKAGE_CONTACT "ZEPL developers <zepl@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "visual SQL query builder for Firebird: library, header and demo host")
set(CPACK_PACKAGE_DESCRIPTION
  "ZEPLDLL is a shared library that a program loads to let its user build one SQL SELECT statement against a Firebird database in a builder window. The package holds the library, its header with CMake and pkg-config files, the demo host ZEPLHost, the sample schema and example hosts in C and Python.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION database)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_INSTALL_LIBDIR})
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libfbclient2, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "firebird3.0-server-core, firebird3.0-utils")
include(CPack)
