# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package (scripts/package.sh): everything `cmake --install` puts under /usr, with
# the Debian changelog and lintian overrides, and the debug symbols in a package of their own.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dittaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGE_VENDOR "Dittaro")
set(CPACK_PACKAGE_CONTACT "Dittaro developers <developers@dittaro.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Morse telegraphy trainer")
set(CPACK_PACKAGE_DESCRIPTION
  "Learn Morse telegraphy: copy Morse by ear (random groups, random texts, free
text, the Koch method), send it with a straight key or a paddle on the serial
port, the mouse or the keyboard, and take a Morse exam whose enciphered result
an examiner marks as a PDF report.

dittaro-cli runs the same Morse engine from the shell.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://dittaro.org")
# The libraries the binaries link come from dpkg-shlibdeps; these are loaded at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core")
# The MP3 and Ogg encoders of the audio export; Qt's own dialog texts in the interface
# language (the window runs without them, with English buttons in its standard dialogs).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "lame, vorbis-tools, qt6-translations-l10n")
# The shipped binaries stripped, their debug information in dittaro-dbgsym (build with -g).
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)

# The licences of everything shipped, in Debian's machine-readable form, go with every
# installed copy.
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright DESTINATION share/doc/dittaro)

# The Debian changelog goes into the package only. Its latest entry names the package's
# version, so a new version cannot be packaged without its entry.
set(debian_changelog ${PROJECT_SOURCE_DIR}/data/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${debian_changelog})
file(STRINGS ${debian_changelog} latest_entry LIMIT_COUNT 1)
set(package_version ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
if(NOT latest_entry MATCHES "^${CPACK_PACKAGE_NAME} \\(${package_version}\\) ")
  message(FATAL_ERROR "${debian_changelog} has no entry for ${package_version} at its top")
endif()
find_program(GZIP gzip REQUIRED)
set(packaged_changelog ${PROJECT_BINARY_DIR}/changelog.Debian)
add_custom_command(
  OUTPUT ${packaged_changelog}.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${debian_changelog} ${packaged_changelog}
  COMMAND ${GZIP} -9 -n -f ${packaged_changelog}
  DEPENDS ${debian_changelog}
  VERBATIM)
add_custom_target(dittaro_debian_changelog ALL DEPENDS ${packaged_changelog}.gz)
install(FILES ${packaged_changelog}.gz DESTINATION share/doc/dittaro
        COMPONENT debian_package EXCLUDE_FROM_ALL)
# What lintian is told to accept, each with its reason.
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/lintian-overrides
        DESTINATION share/lintian/overrides RENAME dittaro
        COMPONENT debian_package EXCLUDE_FROM_ALL)
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/"
  "${PROJECT_BINARY_DIR};${PROJECT_NAME};debian_package;/")

include(CPack)
