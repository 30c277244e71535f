#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer,
# libFuzzer) into build-fuzz/ and runs the feed decoder's for a bounded time.
#   tools/fuzz.sh [seconds]     (default 30)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
flags="-fsanitize=address,undefined,fuzzer-no-link -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DKELVOR_FUZZ=ON -DKELVOR_BUILD_BENCH=OFF -DKELVOR_BUILD_TOOLS=OFF > build-fuzz.log 2>&1 || { cat build-fuzz.log; exit 1; }
cmake --build build-fuzz --target decoder_fuzz --parallel "$(nproc)" >> build-fuzz.log 2>&1 || { tail -50 build-fuzz.log; exit 1; }
corpus=$(mktemp -d)
cp tests/fuzz/corpus/* "$corpus"/
export QT_QPA_PLATFORM=offscreen
build-fuzz/bin/decoder_fuzz -max_total_time="$seconds" -max_len=16384 -rss_limit_mb=2048 -print_final_stats=1 "$corpus" 2>&1 | tail -12
status=${PIPESTATUS[0]}
rm -rf "$corpus" build-fuzz.log
exit "$status"
