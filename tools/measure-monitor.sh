#!/usr/bin/env bash
# Measures Kelvor while it monitors a local 1 Hz feed: a generated M6.8 every five
# minutes from kelvor-scenario, the program in a real window under Xvfb, from a
# fresh folder. Prints one line a minute: minute, RSS (kB), CPU seconds, threads.
#   tools/measure-monitor.sh [minutes]     (default 10; build first with tools/build.sh)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
minutes="${1:-10}"
work=$(mktemp -d)
port=$((20000 + RANDOM % 20000))
display=":$((100 + RANDOM % 100))"
cp "$root/build/bin/kelvor" "$work/"
printf '[NetAccess]\r\nYahooURL=http://127.0.0.1:%s/RealTimeData/(date)/(datetime).json\r\n' "$port" > "$work/Kelvor.ini"
cd "$work"
"$root/build/bin/kelvor-scenario" --serve "$port" --start-in 60 --repeat 5 --mag 6.8 > scenario.log 2>&1 &
scenario=$!
Xvfb "$display" -screen 0 1024x768x24 > /dev/null 2>&1 &
xvfb=$!
sleep 2
DISPLAY="$display" ./kelvor > kelvor.out 2>&1 &
kelvor=$!
trap 'kill $kelvor $scenario $xvfb 2>/dev/null || true' EXIT
tck=$(getconf CLK_TCK)
echo "minute rss_kb cpu_s threads"
for m in $(seq 1 "$minutes"); do
  sleep 60
  [ -r "/proc/$kelvor/stat" ] || { echo "kelvor has stopped"; exit 1; }
  rss=$(awk '/VmRSS/{print $2}' "/proc/$kelvor/status")
  threads=$(awk '/Threads/{print $2}' "/proc/$kelvor/status")
  cpu=$(awk -v t="$tck" '{printf "%.2f", ($14+$15)/t}' "/proc/$kelvor/stat")
  echo "$m $rss $cpu $threads"
done
kill -TERM "$kelvor"
wait "$kelvor" || true
echo "logs and EEW files: $work"
