# Install rules of the desktop app, its help texts, its desktop entry and the .mdb file type.
include(GNUInstallDirs)

set(QRNL_HELP_TEXTS
  ${PROJECT_SOURCE_DIR}/docs/Readme_A.txt
  ${PROJECT_SOURCE_DIR}/docs/Help_A.txt
  ${PROJECT_SOURCE_DIR}/docs/History_A.txt)

target_compile_definitions(quarnel-access PRIVATE QRNL_VERSION="${PROJECT_VERSION}")

# The help texts lie beside the executable of a build too, so a build runs like an installation.
add_custom_command(TARGET quarnel-access POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${QRNL_HELP_TEXTS} $<TARGET_FILE_DIR:quarnel-access>
  VERBATIM)

install(TARGETS quarnel-access RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${QRNL_HELP_TEXTS} DESTINATION ${CMAKE_INSTALL_DATADIR}/quarnel-access)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/quarnel-access.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/quarnel-access-mime.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/quarnel-access.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
