#!/usr/bin/env bash
# The memory of the basic settings page's web map: the whole program monitoring a
# local 1 Hz feed under Xvfb, before the map is opened and with the map opened and
# closed three times (RSS of the program and of the map program with its web engine
# processes; how long the map took to load), and screenshots of the location tab
# with the map and of the basic tab.
#   tools/measure-basicpage.sh OUT_DIR [seconds per stage]   (default 30; build first)
# Environment: MEASURE_DISPLAY=:N uses that X display number (default: a random one).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(mkdir -p "$1" && cd "$1" && pwd)"
settle="${2:-30}"
work=$(mktemp -d)
port=$((20000 + RANDOM % 20000))
display="${MEASURE_DISPLAY:-:$((100 + RANDOM % 100))}"
cp "$root/build/bin/kelvor-basicpage" "$root/build/bin/kelvor-mapview" "$work/"
printf '[NetAccess]\r\nYahooURL=http://127.0.0.1:%s/RealTimeData/(date)/(datetime).json\r\n[P2PQuake]\r\nSocketURL=ws://127.0.0.1:%s/v2/ws\r\nHistoryURL=http://127.0.0.1:%s/v2/history\r\n' "$port" "$port" "$port" > "$work/Kelvor.ini"
cd "$work"
"$root/build/bin/kelvor-scenario" --serve "$port" --start-in 1000000 > scenario.log 2>&1 &
scenario=$!
Xvfb "$display" -screen 0 1024x768x24 > /dev/null 2>&1 &
xvfb=$!
trap 'kill $scenario $xvfb 2>/dev/null || true' EXIT
sleep 2
DISPLAY="$display" ./kelvor-basicpage "$out" "$settle" 2> basicpage.err
echo "logs: $work"
