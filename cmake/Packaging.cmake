# What `cmake --install` puts under the prefix, the CMake and pkg-config packages a host
# builds against, and the Debian packages that `cpack -G DEB` makes from the same rules, one
# per install component:
#
#   libzepl1      (Runtime)      lib/<multiarch>/libZEPLDLL.so.X.Y.Z and its soname link
#                                libZEPLDLL.so.X
#   libzepl-dev   (Development)  include/zepl.h, lib/<multiarch>/libZEPLDLL.so,
#                                lib/<multiarch>/cmake/ZEPL/ (find_package(ZEPL) ->
#                                ZEPL::ZEPLDLL), lib/<multiarch>/pkgconfig/zepl.pc, the host
#                                author's guide and the example hosts under share/doc/libzepl-dev
#   zepl-tools    (Tools)        bin/ZEPLHost, bin/zepl-design, their manual pages, the sample
#                                schema under share/zepl, the manual, file formats and example
#                                designs under share/doc/zepl-tools
#
# Each package has its copyright and changelog under share/doc/<package>. <multiarch> is the
# Debian architecture triplet (x86_64-linux-gnu), as Debian's own libraries are installed and
# where the loader, pkg-config and find_package look under /usr and /usr/local; "lib" elsewhere.
#
# The project version is the one version number: the library's file name and soname, the
# packages and every program's --version take it from here. Its major number changes only
# when the sixteen functions change.
#
# CPack's component packages are used rather than a debian/ source tree built by debhelper:
# the packages are made from the build that the tests have run, by the same install rules as
# `cmake --install` (one list of files), without building the project a second time.

# Multiarch library folder on Debian. GNUInstallDirs gives it only for the prefix /usr; a
# "lib" in the cache is its default for other prefixes and is replaced as well.
if(CMAKE_LIBRARY_ARCHITECTURE AND
   (NOT DEFINED CACHE{CMAKE_INSTALL_LIBDIR} OR "$CACHE{CMAKE_INSTALL_LIBDIR}" STREQUAL "lib"))
  set(CMAKE_INSTALL_LIBDIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}" CACHE PATH
    "Object code libraries (lib/<multiarch> on Debian)" FORCE)
endif()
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
install(TARGETS ZEPLHost zepl-design RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Tools)

set(ZEPL_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/zepl)
set(ZEPL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc)
install(FILES ${PROJECT_SOURCE_DIR}/examples/sample.sql DESTINATION ${ZEPL_SHARE_DIR}
  COMPONENT Tools)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/designs/
  DESTINATION ${ZEPL_DOC_DIR}/zepl-tools/examples/designs COMPONENT Tools)
install(FILES
    ${PROJECT_SOURCE_DIR}/docs/zepl-design.md
    ${PROJECT_SOURCE_DIR}/docs/design-files.md
    ${PROJECT_SOURCE_DIR}/docs/memtable-format.md
  DESTINATION ${ZEPL_DOC_DIR}/zepl-tools COMPONENT Tools)
install(FILES ${PROJECT_SOURCE_DIR}/docs/api.md
  DESTINATION ${ZEPL_DOC_DIR}/libzepl-dev COMPONENT Development)
install(FILES
    ${PROJECT_SOURCE_DIR}/examples/hosts/CMakeLists.txt
    ${PROJECT_SOURCE_DIR}/examples/hosts/minimal.c
    ${PROJECT_SOURCE_DIR}/examples/hosts/minimal.py
  DESTINATION ${ZEPL_DOC_DIR}/libzepl-dev/examples COMPONENT Development)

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

# Manual pages of the two programs, made from their --help (and zepl-design's manual) by
# cmake/manpage.py, compressed as Debian's packages carry them.
find_program(ZEPL_PYTHON3 python3 REQUIRED)
set(ZEPL_MAN_DIR ${PROJECT_BINARY_DIR}/man)
add_custom_command(OUTPUT ${ZEPL_MAN_DIR}/ZEPLHost.1.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZEPL_MAN_DIR}
  COMMAND ${ZEPL_PYTHON3} ${PROJECT_SOURCE_DIR}/cmake/manpage.py $<TARGET_FILE:ZEPLHost> ZEPLHost
          ${PROJECT_VERSION} "zepl-design(1)" ${ZEPL_MAN_DIR}/ZEPLHost.1.gz
  DEPENDS ZEPLHost ${PROJECT_SOURCE_DIR}/cmake/manpage.py VERBATIM)
add_custom_command(OUTPUT ${ZEPL_MAN_DIR}/zepl-design.1.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZEPL_MAN_DIR}
  COMMAND ${ZEPL_PYTHON3} ${PROJECT_SOURCE_DIR}/cmake/manpage.py $<TARGET_FILE:zepl-design>
          zepl-design ${PROJECT_VERSION} "ZEPLHost(1)" ${ZEPL_MAN_DIR}/zepl-design.1.gz
          ${PROJECT_SOURCE_DIR}/docs/zepl-design.md
  DEPENDS zepl-design ${PROJECT_SOURCE_DIR}/cmake/manpage.py ${PROJECT_SOURCE_DIR}/docs/zepl-design.md
  VERBATIM)
add_custom_target(zepl_manpages ALL
  DEPENDS ${ZEPL_MAN_DIR}/ZEPLHost.1.gz ${ZEPL_MAN_DIR}/zepl-design.1.gz)
install(FILES ${ZEPL_MAN_DIR}/ZEPLHost.1.gz ${ZEPL_MAN_DIR}/zepl-design.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Tools)

# --- Debian packages ---
# The maintainer is a setting: ZEPL_PACKAGE_MAINTAINER ("Name <address>"), else Debian's own
# DEBFULLNAME and DEBEMAIL, else the project's maintainer named in cmake/debian/maintainer.
set(ZEPL_PACKAGE_MAINTAINER "" CACHE STRING
  "Maintainer field of the Debian packages, \"Name <address>\" (default: cmake/debian/maintainer)")
set(ZEPL_MAINTAINER "${ZEPL_PACKAGE_MAINTAINER}")
if(NOT ZEPL_MAINTAINER AND DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
  set(ZEPL_MAINTAINER "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
endif()
if(NOT ZEPL_MAINTAINER)
  file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/debian/maintainer ZEPL_MAINTAINER REGEX "^[^#]")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/cmake/debian/maintainer)
if(NOT ZEPL_MAINTAINER MATCHES "^[^<>@]+ <[^<>@ ]+@[^<>@ ]+\\.[^<>@ ]+>$" OR
   ZEPL_MAINTAINER MATCHES "@localhost>$")
  message(FATAL_ERROR "The Debian packages' maintainer \"${ZEPL_MAINTAINER}\" is not \"Name <address>\" "
    "(ZEPL_PACKAGE_MAINTAINER, DEBFULLNAME and DEBEMAIL, or cmake/debian/maintainer)")
endif()

# Every package's copyright and changelog (native: changelog.gz).
set(ZEPL_PACKAGE_NAMES libzepl1 libzepl-dev zepl-tools)
set(ZEPL_PACKAGE_COMPONENTS Runtime Development Tools)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in ${PROJECT_BINARY_DIR}/debian/changelog
  @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.gz
  COMMAND gzip -9nf -k ${PROJECT_BINARY_DIR}/debian/changelog
  DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog VERBATIM)
add_custom_target(zepl_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.gz)
foreach(_package _component IN ZIP_LISTS ZEPL_PACKAGE_NAMES ZEPL_PACKAGE_COMPONENTS)
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright ${PROJECT_BINARY_DIR}/debian/changelog.gz
    DESTINATION ${ZEPL_DOC_DIR}/${_package} COMPONENT ${_component})
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/libzepl1.lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME libzepl1 COMPONENT Runtime)

set(CPACK_PACKAGE_NAME zepl)
set(CPACK_PACKAGE_VENDOR "ZEPL")
set(CPACK_PACKAGE_CONTACT "${ZEPL_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Runtime Development Tools)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs' package finds the library in the library package's staging folder, beside
# its own (dpkg-shlibdeps runs in each package's folder); the dependency on libzepl1 is the
# component dependency below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
  "../Runtime${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}")
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

# libzepl1: the library. dpkg-shlibdeps names what it is linked with (Qt 6 widgets, QScintilla
# for Qt 6, the C and C++ run time); the Firebird client is loaded with dlopen and Qt's
# platform plugins, without which no window opens, are plugins: both are named here. The
# embedded engine serves databases named without a server: recommended, not required (a host
# may use a server only); Firebird 4's first, which goes with the client of Debian 13, then
# Firebird 3's of Debian 12. The loader's cache is made again through dpkg's ldconfig trigger.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libzepl1)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "libfbclient2, qt6-qpa-plugins")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS "firebird4.0-server-core | firebird3.0-server-core")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# The trigger replaces the postinst and postrm calling ldconfig that CPack writes otherwise:
# naming them among the control files (no such files exist) turns those off.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
  "${PROJECT_SOURCE_DIR}/cmake/debian/triggers;${PROJECT_BINARY_DIR}/debian/none/postinst;${PROJECT_BINARY_DIR}/debian/none/postrm")
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
"visual SQL query builder for Firebird (shared library)
ZEPLDLL (libZEPLDLL.so.1) is a shared library that a program loads to let
its user build one SQL SELECT statement against a Firebird database in a
builder window: relations dragged onto a diagram, joins drawn between them,
columns, conditions, grouping and ordering picked, and the statement checked
and previewed before it is handed back.

The programs ZEPLHost and zepl-design are in the package zepl-tools, the
header and the CMake and pkg-config files in libzepl-dev.")

# libzepl-dev: header, link, CMake and pkg-config files, the host author's guide.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libzepl-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS Runtime)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
"visual SQL query builder for Firebird (development files)
ZEPLDLL is a shared library that a program loads to let its user build one
SQL SELECT statement against a Firebird database in a builder window.

This package holds what a host program is built with: the header zepl.h
with the library's sixteen C functions, the unversioned link libZEPLDLL.so,
the CMake package (find_package(ZEPL), target ZEPL::ZEPLDLL), the
pkg-config file zepl, the host author's guide and example hosts in C and
Python.")

# zepl-tools: the two programs. The demo host loads the library; zepl-design links the
# library's layers itself and loads the Firebird client for its check; isql makes the sample
# database from /usr/share/zepl/sample.sql.
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME zepl-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION database)
set(CPACK_COMPONENT_TOOLS_DEPENDS Runtime)
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "libfbclient2, qt6-qpa-plugins")
set(CPACK_DEBIAN_TOOLS_PACKAGE_RECOMMENDS "firebird4.0-utils | firebird3.0-utils")
set(CPACK_DEBIAN_TOOLS_DESCRIPTION
"visual SQL query builder for Firebird (programs)
ZEPLDLL is a shared library that a program loads to let its user build one
SQL SELECT statement against a Firebird database in a builder window. This
package holds its two programs:
 - ZEPLHost, the demo host: it logs in to a database, runs the builder
   window and lists the statement, groupings, orderings and joins it
   returned;
 - zepl-design, the command-line tool over saved query designs: it prints a
   design's statement, checks it against a database, lists what the design
   holds and draws its diagram as PNG, SVG or PDF.
With their manual pages, the sample schema and example designs.")
include(CPack)
