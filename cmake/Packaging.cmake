# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package (scripts/package.sh): everything `cmake --install` puts under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dittaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Dittaro")
set(CPACK_PACKAGE_CONTACT "Dittaro developers <dittaro@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Morse telegraphy trainer")
set(CPACK_PACKAGE_DESCRIPTION
  "Learn Morse telegraphy: copy Morse by ear (random groups, random texts, free text, the
Koch method), send it with a straight key or a paddle on the serial port, the mouse or the
keyboard, and take a Morse exam whose enciphered result an examiner marks as a PDF report.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://dittaro.org")
# The libraries the binaries link come from dpkg-shlibdeps; these are loaded at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, fonts-dejavu-core")
# The MP3 and Ogg encoders of the audio export.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "lame, vorbis-tools")
include(CPack)
