#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Dittaro in Release and runs every benchmark under bench/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# multimon-ng's MORSE_CW decoder runs beside the audio decoder on the same reference files.
if ! command -v multimon-ng >/dev/null; then
  echo "bench: installing multimon-ng" >&2
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends multimon-ng >/dev/null
fi

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DDITTARO_BUILD_TESTS=OFF \
  -DDITTARO_BUILD_BENCH=ON >/dev/null
cmake --build build-release --parallel "$(nproc)"

for bench in build-release/bench/*_bench; do
  echo "== $(basename "$bench")"
  "$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
done
