#!/usr/bin/env bash
# Soaks the real game, built with AddressSanitizer and UndefinedBehaviorSanitizer, under
# random input for the given number of minutes, then checks that it quits cleanly with
# status 0, that its resident memory stopped growing, and that its state file reads back.
#   scripts/soak.sh [MINUTES=30] [SEED=1]
# Uses the test build (build-test/), its own Xvfb when no display is set, and OpenAL
# Soft's null backend. Prints the figures: frames drawn, inputs sent, memory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
minutes=${1:-30}
seed=${2:-1}
build="$root/build-test"
"$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFROBBLE_SANITIZE=ON -DFROBBLE_WERROR=ON >/dev/null
cmake --build "$build" --target soak_e2e_test frobble-blocks frobble_game_shim

source "$root/scripts/xvfb.sh"
xvfb_ensure
export ALSOFT_DRIVERS=null
FROBBLE_SOAK_SECONDS=$((minutes * 60)) FROBBLE_SOAK_SEED=$seed \
  "$build/tests/reliability/soak_e2e_test" --gtest_filter='SoakE2E.*'
