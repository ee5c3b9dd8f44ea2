# Installing the player as a desktop program, and its Debian package.
include(GNUInstallDirs)

install(TARGETS vantor vnt RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages carry the version and are installed compressed, as Debian's are.
find_program(GZIP gzip REQUIRED)
foreach(page vantor.6 vnt.1)
  configure_file(${CMAKE_SOURCE_DIR}/docs/man/${page} ${CMAKE_BINARY_DIR}/man/${page} @ONLY)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.gz
    COMMAND ${GZIP} -9nc ${CMAKE_BINARY_DIR}/man/${page} > ${CMAKE_BINARY_DIR}/man/${page}.gz
    DEPENDS ${CMAKE_BINARY_DIR}/man/${page})
  list(APPEND MAN_PAGES ${CMAKE_BINARY_DIR}/man/${page}.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${MAN_PAGES})
install(FILES ${CMAKE_BINARY_DIR}/man/vantor.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/man/vnt.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES data/vantor.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/vantor-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
  RENAME vantor.xml)
install(FILES data/vantor.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES data/vantor.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes
  RENAME application-x-vantor-game.svg)
install(FILES ${EXAMPLE_GAMES} DESTINATION ${CMAKE_INSTALL_DATADIR}/games/vantor)
# The pages keep the folders they link to each other through.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vantor)
install(FILES docs/player.md docs/authoring.md docs/project-format.md docs/vnt-play.md
  docs/language.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vantor/docs)
install(DIRECTORY docs/reference DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vantor/docs)
install(DIRECTORY docs/screenshots DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vantor/docs)

# A desktop learns of a new file type and entry from its caches; a package's triggers
# refresh them, a plain install does it here (not when staging into DESTDIR for a package).
install(CODE [[
  if(NOT "$ENV{DESTDIR}" STREQUAL "")
    return()
  endif()
  set(share "${CMAKE_INSTALL_PREFIX}/share")
  foreach(step "update-mime-database;${share}/mime" "update-desktop-database;${share}/applications")
    list(GET step 0 tool)
    list(GET step 1 folder)
    find_program(found_${tool} ${tool})
    if(found_${tool})
      execute_process(COMMAND ${found_${tool}} ${folder} RESULT_VARIABLE failed)
    else()
      set(failed "not found")
    endif()
    if(failed)
      message(STATUS "Run '${tool} ${folder}' so that the desktop knows .vnt files (${tool}: ${failed})")
    else()
      message(STATUS "Updated ${folder}")
    endif()
  endforeach()
]])

set(CPACK_PACKAGE_NAME vantor)
set(CPACK_PACKAGE_VENDOR "The Vantor developers")
set(CPACK_PACKAGE_CONTACT "The Vantor developers <vantor@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "player for two-dimensional games in .vnt files")
set(CPACK_PACKAGE_DESCRIPTION "Vantor plays two-dimensional games made as .vnt game files (sprites, backgrounds, sounds, scripts, objects and rooms) in a window or full screen. The vnt tool packs, inspects, checks and plays games without a window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries' packages come from the programs' own links; what they open by name or
# read as data is listed here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsndfile1, libfluidsynth3, timgm6mb-soundfont, \
fonts-liberation2, fonts-dejavu-core, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils, xdg-utils")
include(CPack)
