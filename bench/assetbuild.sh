#!/usr/bin/env bash
# Times the asset pipeline in a configured build folder: a full asset build (tools already built), a
# rebuild with nothing changed (which must do no asset work), and the size of each packed archive. The
# goal: the full build well under a minute on 2 jobs (45 s). A missed goal fails the script.
#   bench/assetbuild.sh [BUILD_DIR] [JOBS]
set -euo pipefail
build=${1:-build}
jobs=${2:-2}
cmake --build "$build" --target hmsynth hmpack mkmvec >/dev/null
rm -rf "$build/stage" "$build/assets" "$build/assetwork"

goal_ms=45000
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Sets ms to the wall time of an asset build.
timed() {
  local start end
  start=$(date +%s%N)
  cmake --build "$build" --target assets -j "$jobs" >"$log"
  end=$(date +%s%N)
  ms=$(((end - start) / 1000000))
}
seconds() { printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)); }
timed
verdict=met
if ((jobs != 2)); then
  verdict="not judged: the goal is for 2 jobs"
elif ((ms > goal_ms)); then
  verdict=missed
fi
echo "full asset build, $jobs jobs: $(seconds $ms) s ($(grep -c -E 'Asset |Packing|Speaking|Generating' "$log") steps)" \
  "(our goal $(seconds $goal_ms) s on 2 jobs: $verdict)"
timed
echo "no-change rebuild:        $(seconds $ms) s"
if grep -q -E 'Asset |Packing|Speaking|Generating' "$log"; then
  echo "the no-change rebuild did asset work:" >&2
  cat "$log" >&2
  exit 1
fi
for archive in "$build"/assets/*.hmp; do
  printf '%-24s %8d bytes\n' "$(basename "$archive")" "$(stat -c %s "$archive")"
done
[ "$verdict" != missed ]
