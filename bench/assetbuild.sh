#!/usr/bin/env bash
# Times the asset pipeline in a configured build folder: a full asset build (tools already built), a
# rebuild with nothing changed (which must do no asset work), and the size of each packed archive.
#   bench/assetbuild.sh [BUILD_DIR] [JOBS]
set -euo pipefail
build=${1:-build}
jobs=${2:-2}
cmake --build "$build" --target hmsynth hmpack >/dev/null
rm -rf "$build/stage" "$build/assets" "$build/assetwork"

log=$(mktemp)
trap 'rm -f "$log"' EXIT
timed() {
  local start end
  start=$(date +%s%N)
  cmake --build "$build" --target assets -j "$jobs" >"$log"
  end=$(date +%s%N)
  printf '%d.%03d' $(((end - start) / 1000000000)) $(((end - start) / 1000000 % 1000))
}
echo "full asset build, $jobs jobs: $(timed) s ($(grep -c -E 'Asset |Packing|Speaking|Generating' "$log") steps)"
echo "no-change rebuild:        $(timed) s"
if grep -q -E 'Asset |Packing|Speaking|Generating' "$log"; then
  echo "the no-change rebuild did asset work:" >&2
  cat "$log" >&2
  exit 1
fi
for archive in "$build"/assets/*.hmp; do
  printf '%-24s %8d bytes\n' "$(basename "$archive")" "$(stat -c %s "$archive")"
done
