#!/usr/bin/env bash
# Fuzzes one or every reader of outside data for as long as asked.
#   scripts/fuzz.sh [SECONDS=600] [TARGET...]
# New inputs collect in build-fuzz/fuzz/work/<target>/; crashes are written there as
# crash-*. Copy a finding into fuzz/corpus/<target>/ once it is fixed, so the test
# command replays it from then on. The seed files were written by fuzz/make_seeds.cpp.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
shift || true
"$root/scripts/deps.sh"
fuzz="$root/build-fuzz"
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFROBBLE_FUZZ=ON -DFROBBLE_TESTS=OFF -DFROBBLE_BENCHMARKS=OFF >/dev/null
cmake --build "$fuzz" --target fuzzers
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  for d in "$root"/fuzz/corpus/*/; do targets+=("$(basename "$d")"); done
fi
export ALSOFT_DRIVERS=null
for t in "${targets[@]}"; do
  work="$fuzz/fuzz/work/$t"
  mkdir -p "$work"
  echo "== $t: fuzzing for $seconds s"
  "$fuzz/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/" "$work" "$root/fuzz/corpus/$t"
done
