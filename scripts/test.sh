#!/usr/bin/env bash
# Sets up what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer (warnings as errors) into build-test/, and runs every test
# headless: its own Xvfb when no display is set, OpenAL Soft's null backend. Prints
# CTest's summary; the exit status is non-zero when anything fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-test"
"$root/scripts/deps.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFROBBLE_SANITIZE=ON -DFROBBLE_WERROR=ON >/dev/null
cmake --build "$build"

source "$root/scripts/xvfb.sh"
xvfb_ensure
export ALSOFT_DRIVERS=null

status=0
(cd "$build" && ctest --output-on-failure -j "$(nproc)" "$@") || status=1

# The readers of outside data under libFuzzer (clang): replay each seed corpus, then fuzz
# briefly. scripts/fuzz.sh fuzzes for longer.
fuzz="$root/build-fuzz"
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFROBBLE_FUZZ=ON -DFROBBLE_TESTS=OFF -DFROBBLE_BENCHMARKS=OFF >/dev/null
cmake --build "$fuzz" --target fuzzers
(cd "$fuzz" && ctest --output-on-failure -L fuzz) || status=1
exit $status
