#!/usr/bin/env bash
# Measures start-up to the first painted map: the program started normally in a
# real window under Xvfb, with a settings file pointing its feed at a local
# kelvor-scenario, from a folder it has run in before (one start first, not
# counted, writes its settings, logs and the font cache). Each start is timed
# from exec: a launcher (bash, $EPOCHREALTIME) notes the time and execs kelvor,
# which, asked by KELVOR_STARTUP_PROBE, notes the same clock at main and at the
# map box's first paint. After that paint the program is asked to end (SIGTERM) and its end is
# awaited before the next start.
#   tools/measure-startup.sh [runs]      (default 7; build first with tools/build.sh)
# Prints one line per run (exec to main, exec to the first map paint, in ms), then
# the median, min and max of both.
# Environment: MEASURE_DISPLAY=:N uses that X display (default: a random one);
# MEASURE_CPUS=LIST pins the program to those cores (taskset -c), e.g. 0,1 for a
# two-core machine; MEASURE_PORT=P serves the feed there (default: a random one); MEASURE_BIN=DIR
# takes kelvor from DIR (default build/bin); MEASURE_PERF=1 adds one profiled
# start (perf record -g, 4 kHz, from exec to the first map paint) and prints its
# summary by library and by symbol; MEASURE_KEEP=1 keeps the work folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-7}"
bin="${MEASURE_BIN:-$root/build/bin}"
work=$(mktemp -d)
port="${MEASURE_PORT:-$((20000 + RANDOM % 20000))}"
display="${MEASURE_DISPLAY:-:$((100 + RANDOM % 100))}"
cp "$bin/kelvor" "$work/"
[ -x "$bin/kelvor-mapview" ] && cp "$bin/kelvor-mapview" "$work/"
printf '[NetAccess]\r\nYahooURL=http://127.0.0.1:%s/RealTimeData/(date)/(datetime).json\r\n[P2PQuake]\r\nSocketURL=ws://127.0.0.1:%s/v2/ws\r\nHistoryURL=http://127.0.0.1:%s/v2/history\r\n' "$port" "$port" "$port" > "$work/Kelvor.ini"
cd "$work"
"$bin/kelvor-scenario" --serve "$port" --start-in 1000000 > scenario.log 2>&1 &
scenario=$!
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
kelvor=
cleanup() {
  [ -n "$kelvor" ] && kill "$kelvor" 2>/dev/null || true
  kill "$scenario" "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  if [ "${MEASURE_KEEP:-0}" = 1 ]; then echo "work folder: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
sleep 1

# Notes the time in microseconds (a builtin: nothing runs between it and exec) in
# $KELVOR_EXEC_US_FILE, then becomes the program.
launcher='t=$EPOCHREALTIME; printf %s "${t//[.,]/}" > "$KELVOR_EXEC_US_FILE"; exec "$@"'

# One start: waits for the probe's line, ends the program, prints "exec_to_main exec_to_map".
start_once() {
  local prefix=()
  [ -n "${MEASURE_CPUS:-}" ] && prefix=(taskset -c "$MEASURE_CPUS")
  prefix+=("$@")
  rm -f probe.txt exec.txt
  DISPLAY="$display" KELVOR_STARTUP_PROBE="$work/probe.txt" KELVOR_EXEC_US_FILE="$work/exec.txt" \
    "${prefix[@]}" bash -c "$launcher" launcher ./kelvor > kelvor.out 2>&1 &
  kelvor=$!
  for _ in $(seq 1 4000); do
    [ -s probe.txt ] && break
    kill -0 "$kelvor" 2>/dev/null || { echo "kelvor ended before it painted the map" >&2; cat kelvor.out >&2; exit 1; }
    sleep 0.005
  done
  [ -s probe.txt ] || { echo "no first paint within 20 s" >&2; exit 1; }
  kill -TERM "$kelvor" 2>/dev/null || true
  wait "$kelvor" 2>/dev/null || true
  kelvor=
  awk -v t0="$(cat exec.txt)" '{
      for (i = 2; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
      printf "%.1f %.1f\n", (v["main_real_us"] - t0) / 1e3, (v["map_real_us"] - t0) / 1e3
    }' probe.txt
}

echo "first start in a new folder (not counted): $(start_once) ms"   # writes the settings file, logs, caches
echo "run exec_to_main_ms exec_to_map_ms (load average: $(cut -d' ' -f1-3 /proc/loadavg))"
: > results.txt
for r in $(seq 1 "$runs"); do
  line=$(start_once)
  echo "$r $line"
  echo "$line" >> results.txt
done
summary() {
  sort -n | awk '{ a[NR] = $1 } END {
    m = NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2
    printf "median %.1f  min %.1f  max %.1f\n", m, a[1], a[NR] }'
}
echo "exec to main:            $(cut -d' ' -f1 results.txt | summary)"
echo "exec to first map paint: $(cut -d' ' -f2 results.txt | summary)"

if [ "${MEASURE_PERF:-0}" = 1 ]; then
  # perf follows the launcher into kelvor; the record stops with the program, right after the paint.
  start_once perf record -F 4000 -g -k CLOCK_MONOTONIC -o "$work/perf.data" -- > perf-run.txt 2> perf.log
  echo "profiled start: $(cat perf-run.txt) ms (perf's own cost included)"
  # Samples from exec to the paint only (not the launcher before, nor the end after
  # SIGTERM), on perf's monotonic clock: exec lies as far before the paint as in real time.
  span=$(awk -v t0="$(cat exec.txt)" '{ for (i = 2; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
      printf "%.6f,%.6f", v["map_mono_ns"] / 1e9 - (v["map_real_us"] - t0) / 1e6, v["map_mono_ns"] / 1e9 }' probe.txt)
  echo "by library:"
  perf report -i perf.data --stdio --no-children --time "$span" --sort dso -g none 2>/dev/null |
    grep -v '^#' | grep '%' | head -20
  echo "by symbol:"
  perf report -i perf.data --stdio --no-children --time "$span" --sort dso,symbol -g none 2>/dev/null |
    grep -v '^#' | grep '%' | head -40
fi
