#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer,
# libFuzzer) into build-fuzz/ and runs each from its seed corpus in tests/fuzz/corpus
# for its share of the time; prints each target's time and runs.
#   tools/fuzz.sh [seconds] [target ...]
# seconds is the time for all targets together (default 60); the targets default to
# all of them (decoder sitelist arealist traveltime settings values sitelistdoc volcampage gifframe eewcatalogue edgegate edgelink jma recording citylocator p2pmessage). By hand, for
# longer: tools/fuzz.sh 3600 decoder
# A finding stops with its report; the input is kept in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(decoder sitelist arealist traveltime settings values sitelistdoc volcampage gifframe eewcatalogue edgegate edgelink jma recording citylocator p2pmessage)

# -O1 with line tables: quick enough to build on a small machine, and a finding
# still shows its file and line.
flags="-O1 -gline-tables-only -fsanitize=address,undefined,fuzzer-no-link -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
launcher=()
if command -v ccache > /dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
log="$root/build-fuzz.log"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Fuzz \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DKELVOR_FUZZ=ON -DKELVOR_BUILD_BENCH=OFF -DKELVOR_BUILD_TOOLS=OFF > "$log" 2>&1 || { cat "$log"; exit 1; }
build_targets=()
for t in "${targets[@]}"; do build_targets+=("${t}_fuzz"); done
cmake --build build-fuzz --parallel "$(nproc)" --target "${build_targets[@]}" >> "$log" 2>&1 || { tail -50 "$log"; exit 1; }
rm -f "$log"

# Inputs longer than this are not tried; the decoder's must reach its limits (a
# 100,000-character name, a thousand reports).
max_len() {
  case "$1" in
    decoder) echo 131072 ;;
    sitelist | arealist | jma) echo 16384 ;;
    *) echo 4096 ;;
  esac
}

share=$((seconds / ${#targets[@]}))
[ "$share" -ge 1 ] || share=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p build-fuzz/findings
export QT_QPA_PLATFORM=offscreen
# The targets' log and error files go to the scratch folder, removed at the end.
export TMPDIR="$work"
status=0
printf '%-12s %8s %10s  %s\n' target seconds runs result
for t in "${targets[@]}"; do
  corpus="$work/$t"
  mkdir -p "$corpus"
  cp "tests/fuzz/corpus/$t"/* "$corpus"/
  out="$work/$t.out"
  start=$(date +%s)
  set +e
  # Run from the scratch folder: anything a target writes by a relative path lands there.
  (cd "$work" && "$root/build-fuzz/bin/${t}_fuzz" -max_total_time="$share" -max_len="$(max_len "$t")" \
     -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
     -artifact_prefix="$root/build-fuzz/findings/${t}-" "$corpus") > "$out" 2>&1
  rc=$?
  set -e
  elapsed=$(($(date +%s) - start))
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out" | tail -1)
  if [ "$rc" -eq 0 ]; then
    printf '%-12s %8s %10s  %s\n' "$t" "$elapsed" "${runs:-?}" "no finding"
  else
    printf '%-12s %8s %10s  %s\n' "$t" "$elapsed" "${runs:-?}" "FINDING (exit $rc)"
    tail -40 "$out"
    status=1
  fi
done
exit "$status"
