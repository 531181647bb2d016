# The install of a Linux desktop game (GNUInstallDirs), and its Debian package:
#   cmake --install BUILD [--prefix DIR]     cd BUILD && cpack -G DEB
# The program goes to bin/, its data to share/hexland/ (found from the program's
# own folder), the menu entry, the icon and the AppStream metadata where
# desktops look for them.
if(NOT TARGET hexland)
  return()
endif()

set(HEXLAND_APP_ID org.hexland.hexland)
install(TARGETS hexland RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/hexland)
install(FILES ${PROJECT_SOURCE_DIR}/dist/linux/${HEXLAND_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/dist/linux/${HEXLAND_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
configure_file(${PROJECT_SOURCE_DIR}/dist/linux/${HEXLAND_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/${HEXLAND_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${HEXLAND_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_PACKAGE_NAME hexland)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual one-finger game: merge items, turn a hex map into land")
set(CPACK_PACKAGE_CONTACT "hexland developers <hexland@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the program links come from dpkg-shlibdeps; OpenGL is loaded
# by SDL at run time, and the font is read as a file.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)
