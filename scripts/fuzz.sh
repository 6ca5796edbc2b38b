#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fuzzes the readers of outside input with libFuzzer (clang, AddressSanitizer, UBSan).
#
#   scripts/fuzz.sh [--time SECONDS] [TARGET...]
#
# Each target (default: all) runs for SECONDS (default 60), starting from its corpus under
# tests/fuzz/corpus/TARGET; the corpus is then merged back, minimised, so that
# scripts/test.sh replays what was found. A crash leaves its input under
# build-fuzz/artifacts/TARGET/ and ends the script with an error; once mended, the input goes
# under tests/fuzz/regressions/TARGET/, which is replayed too but never merged away.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  echo "fuzz: installing clang and libFuzzer" >&2
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends clang libclang-rt-dev >/dev/null
fi

seconds=60
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --time) seconds=$2; shift 2 ;;
    -h|--help) sed -n '2,9p' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done
if [ ${#targets[@]} -eq 0 ]; then
  targets=($(ls tests/fuzz/corpus))
fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDITTARO_FUZZ=ON -DDITTARO_BUILD_TESTS=OFF -DDITTARO_SANITIZE=address,undefined >/dev/null
cmake --build build-fuzz --parallel "$(nproc)" --target "${targets[@]/%/_fuzz}"

export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for target in "${targets[@]}"; do
  corpus=tests/fuzz/corpus/$target
  work=build-fuzz/work/$target
  artifacts=build-fuzz/artifacts/$target
  rm -rf "$work"
  mkdir -p "$corpus" "$work" "$artifacts"
  log=build-fuzz/$target.log
  echo "fuzz: $target for $seconds s" >&2
  regressions=()
  [ -d "tests/fuzz/regressions/$target" ] && regressions=("tests/fuzz/regressions/$target")
  if ! build-fuzz/tests/fuzz/${target}_fuzz -max_total_time="$seconds" -print_final_stats=1 \
      -timeout=10 -rss_limit_mb=4096 -artifact_prefix="$artifacts/" "$work" "$corpus" \
      "${regressions[@]}" >"$log" 2>&1; then
    status=1
    echo "fuzz: $target FOUND A FAULT, see $log and $artifacts/" >&2
  fi
  executions=$(awk '/stat::number_of_executed_units/ {print $2}' "$log" | tail -n 1)
  echo "fuzz: $target: ${executions:-?} executions" >&2
  # Keep only the inputs that add coverage.
  merged=build-fuzz/merged/$target
  rm -rf "$merged"
  mkdir -p "$merged"
  build-fuzz/tests/fuzz/${target}_fuzz -merge=1 "$merged" "$corpus" "$work" >>"$log" 2>&1
  rm -rf "$corpus"
  mv "$merged" "$corpus"
done
exit $status
