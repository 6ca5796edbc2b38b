#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that building, testing and running Dittaro need.
# Idempotent: when everything is present it only asks dpkg and returns. Further package
# names given as arguments are installed with the rest (a script's own tools).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-serialport-dev qt6-translations-l10n
  libgtest-dev libgmock-dev libbenchmark-dev
  portaudio19-dev libasound2-dev libpcre2-dev libssl-dev openssl zlib1g-dev
  libsqlite3-dev sqlite3 libchm-dev libchm-bin fp-utils
  lame vorbis-tools sox qpdf poppler-utils
  xvfb xauth xdotool x11-utils imagemagick libxtst-dev
  pulseaudio pulseaudio-utils libasound2-plugins
  libpipewire-0.3-dev pipewire pipewire-bin wireplumber dbus
  fonts-dejavu-core locales
  desktop-file-utils appstream groff-base
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}" >&2
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
