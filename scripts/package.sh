#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of Dittaro (Release, with Debian's hardening and debug flags) and
# its debug-symbols package dittaro-dbgsym beside it, checks both with lintian and prints the
# package's path. Install it with
#   apt install ./build-package/dittaro_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
# file: CPack sorts the shipped files by it; lintian: the check at the end.
scripts/setup.sh file lintian

flags() { # the flags of a Debian package build, as dpkg-buildpackage would set them
  DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"
}
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DDITTARO_BUILD_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_C_FLAGS="$(flags CPPFLAGS) $(flags CFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" \
  -DCMAKE_SHARED_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build build-package --parallel "$(nproc)" >&2

# CPack's debug-symbols package (CMake 3.25) lists absolute build paths in its md5sums, ships
# the .debug files executable and has no copyright: it is rebuilt the way debhelper makes a
# dbgsym package (its doc folder a link to the main package's), named .deb as Debian does.
repair_debug_package() { # package.ddeb
  local tree
  tree=$(mktemp -d)
  chmod 0755 "$tree" # the package's root: the installed system's /
  dpkg-deb -R "$1" "$tree"
  find "$tree/usr" -type f -name '*.debug' -exec chmod 0644 {} +
  mkdir -p "$tree/usr/share/doc"
  ln -s dittaro "$tree/usr/share/doc/dittaro-dbgsym"
  (cd "$tree" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$tree/DEBIAN/md5sums"
  dpkg-deb --root-owner-group -b "$tree" "${1%.ddeb}.deb" >/dev/null
  rm -rf "$tree" "$1"
}

rm -f build-package/dittaro_*.deb build-package/dittaro-dbgsym_*.*deb
(cd build-package && cpack >/dev/null)
repair_debug_package build-package/dittaro-dbgsym_*.ddeb
deb=$(ls "$PWD"/build-package/dittaro_*.deb)
# Errors and warnings fail the build; an override in the package names its reason.
lintian --fail-on error,warning "$deb" "$PWD"/build-package/dittaro-dbgsym_*.deb >&2
echo "$deb"
