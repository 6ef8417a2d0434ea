# The Debian package: `cpack -G DEB` in a build configured with -DCMAKE_INSTALL_PREFIX=/usr
# (./dev package does all of it). One package, quarnel-access, holds the desktop app and qrnl.
include(GNUInstallDirs)

set(QRNL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quarnel-access)

# Manual pages are installed compressed, as Debian wants them.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(QRNL_MAN_PAGES qrnl.1)
if(QRNL_BUILD_APP)
  list(APPEND QRNL_MAN_PAGES quarnel-access.1)
endif()
set(compressed_pages)
foreach(page IN LISTS QRNL_MAN_PAGES)
  set(out ${CMAKE_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${GZIP_PROGRAM} -9n -c ${PROJECT_SOURCE_DIR}/packaging/${page} > ${out}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${page} VERBATIM)
  list(APPEND compressed_pages ${out})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${compressed_pages})
install(FILES ${compressed_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${QRNL_DOC_DIR})

set(QRNL_PACKAGE_MAINTAINER "Quarnel for Access developers <quarnel-access@example.org>"
  CACHE STRING "Maintainer of the Debian package")
# A native package carries its own changelog, compressed.
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/doc/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/doc/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9n -c ${CMAKE_BINARY_DIR}/doc/changelog > ${CMAKE_BINARY_DIR}/doc/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/doc/changelog.gz DESTINATION ${QRNL_DOC_DIR})

set(CPACK_PACKAGE_NAME quarnel-access)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${QRNL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_VENDOR "Quarnel for Access")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Microsoft Access (.mdb) database tool and command line")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Quarnel for Access maintains Jet 3 (Access 97) and Jet 4 (Access 2000-2003)\n\
database files on Linux with its own engine, which reads and writes real .mdb\n\
files: a desktop app with a Japanese user interface, and qrnl, a command line\n\
that lists, exports (CSV, TSV, JSON, SQL, Excel), describes and converts\n\
databases into SQLite, PostgreSQL or MySQL.")
set(CPACK_DEBIAN_PACKAGE_SECTION database)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries' packages are found from the binaries themselves.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
