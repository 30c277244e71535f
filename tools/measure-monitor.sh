#!/usr/bin/env bash
# Measures Kelvor while it monitors a local 1 Hz feed: a generated M6.8 every five
# minutes from kelvor-scenario, the program in a real window under Xvfb, from a
# fresh folder. Prints one line a minute: minute, RSS (kB), CPU seconds, threads.
#   tools/measure-monitor.sh [minutes]     (default 10; build first with tools/build.sh)
# Environment: MEASURE_DISPLAY=:N uses that X display number for Xvfb (default: a
# random one); MEASURE_QUIET=1 serves normal seconds only (no earthquake), for the
# idle cost; MEASURE_PERF=S records S seconds of perf profile from minute 1 on
# (perf.data in the work folder, summary printed at the end); MEASURE_PORT=P serves
# the feed on that port (default: a random one).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
minutes="${1:-10}"
work=$(mktemp -d)
port="${MEASURE_PORT:-$((20000 + RANDOM % 20000))}"
display="${MEASURE_DISPLAY:-:$((100 + RANDOM % 100))}"
cp "$root/build/bin/kelvor" "$root/build/bin/kelvor-mapview" "$work/"
printf '[NetAccess]\r\nYahooURL=http://127.0.0.1:%s/RealTimeData/(date)/(datetime).json\r\n[P2PQuake]\r\nSocketURL=ws://127.0.0.1:%s/v2/ws\r\nHistoryURL=http://127.0.0.1:%s/v2/history\r\n' "$port" "$port" "$port" > "$work/Kelvor.ini"
cd "$work"
if [ "${MEASURE_QUIET:-0}" = 1 ]; then
  "$root/build/bin/kelvor-scenario" --serve "$port" --start-in 1000000 > scenario.log 2>&1 &
else
  "$root/build/bin/kelvor-scenario" --serve "$port" --start-in 60 --repeat 5 --mag 6.8 > scenario.log 2>&1 &
fi
scenario=$!
Xvfb "$display" -screen 0 1024x768x24 > /dev/null 2>&1 &
xvfb=$!
sleep 2
DISPLAY="$display" ./kelvor > kelvor.out 2>&1 &
kelvor=$!
trap 'kill $kelvor $scenario $xvfb 2>/dev/null || true' EXIT
tck=$(getconf CLK_TCK)
echo "minute rss_kb cpu_s threads cpu_pct_of_core_this_minute"
last=0
for m in $(seq 1 "$minutes"); do
  if [ "$m" = 2 ] && [ -n "${MEASURE_PERF:-}" ]; then
    perf record -F 499 -g -p "$kelvor" -o perf.data -- sleep "$MEASURE_PERF" > perf.log 2>&1 &
    perfpid=$!
  fi
  sleep 60
  [ -r "/proc/$kelvor/stat" ] || { echo "kelvor has stopped"; exit 1; }
  rss=$(awk '/VmRSS/{print $2}' "/proc/$kelvor/status")
  threads=$(awk '/Threads/{print $2}' "/proc/$kelvor/status")
  cpu=$(awk -v t="$tck" '{printf "%.2f", ($14+$15)/t}' "/proc/$kelvor/stat")
  pct=$(awk -v a="$cpu" -v b="$last" 'BEGIN{printf "%.2f", (a-b)/60*100}')
  last=$cpu
  echo "$m $rss $cpu $threads $pct"
done
if [ -n "${MEASURE_PERF:-}" ]; then
  wait "$perfpid" 2>/dev/null || true
  perf report -i perf.data --stdio --no-children --sort dso,symbol 2>/dev/null | grep -v '^#' | grep '%' | head -40
fi
kill -TERM "$kelvor"
wait "$kelvor" || true
echo "logs and EEW files: $work"
