#!/usr/bin/env bash
# Times the GIF writer of the camera page against ImageMagick's convert on the
# same 20 camera-like 640 x 480 frames (installing imagemagick if missing) and
# compares the files. Target: at least 3x faster, a file at most 1.2x convert's.
#   tools/bench-gif.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-3}"
if ! command -v convert > /dev/null; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get install -y -q --no-install-recommends imagemagick > /dev/null
fi
[ -x build/bin/kelvor-gif ] || cmake --build build --target kelvor-gif > /dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/bin/kelvor-gif frames "$work/frames" 20 640 480
frames=("$work"/frames/frame_*.png)

# The best of `runs` wall-clock times of a command, in milliseconds.
best_ms() {
  local best=""
  for _ in $(seq "$runs"); do
    local start end ms
    start=$(date +%s%N)
    "$@" > /dev/null 2>&1
    end=$(date +%s%N)
    ms=$(((end - start) / 1000000))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}

ours=$(best_ms build/bin/kelvor-gif make "$work/kelvor.gif" "${frames[@]}")
# convert with the same timing: 300 ms frames, the last 2000 ms, endless loop,
# and its own frame optimisation (only what changed, transparent elsewhere).
last=$((${#frames[@]} - 1))
theirs=$(best_ms convert -loop 0 -delay 30 "${frames[@]:0:$last}" -delay 200 "${frames[$last]}" \
  -layers OptimizeTransparency "$work/convert.gif")
ours_size=$(stat -c %s "$work/kelvor.gif")
theirs_size=$(stat -c %s "$work/convert.gif")
printf 'kelvor-gif  %6d ms  %9d bytes\n' "$ours" "$ours_size"
printf 'convert     %6d ms  %9d bytes\n' "$theirs" "$theirs_size"
awk -v a="$ours" -v b="$theirs" -v sa="$ours_size" -v sb="$theirs_size" 'BEGIN {
  speed = (a > 0) ? b / a : 0; size = (sb > 0) ? sa / sb : 0;
  printf "speed-up %.1fx (target >= 3), size %.2fx (target <= 1.2)\n", speed, size;
  exit !(speed >= 3 && size <= 1.2) }'
