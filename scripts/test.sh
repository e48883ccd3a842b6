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

xvfb_pid=
cleanup() { [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
if [[ -z "${DISPLAY:-}" ]]; then
  for n in $(seq 50 99); do
    [[ -e "/tmp/.X$n-lock" || -e "/tmp/.X11-unix/X$n" ]] && continue
    # -noreset: by default the server resets whenever its last client leaves, and a
    # client that connects during the reset is dropped; between tests that happens often.
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    break
  done
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  xdpyinfo >/dev/null 2>&1 || { echo "test.sh: Xvfb did not start" >&2; exit 1; }
fi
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
