#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of Dittaro (Release) and prints its path. Install it with
#   apt install ./build-package/dittaro_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DDITTARO_BUILD_TESTS=OFF >/dev/null
cmake --build build-package --parallel "$(nproc)"
(cd build-package && cpack >/dev/null)
ls "$PWD"/build-package/dittaro_*.deb
