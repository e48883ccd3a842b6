#!/usr/bin/env bash
# Sets up what is missing, builds an optimised game into build/ and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target frobble-blocks
exec "$root/build/frobble-blocks" "$@"
