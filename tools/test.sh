#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh
# Every parser is fuzzed for a bounded time (60 s in all) in a separate clang build.
bash tools/fuzz.sh "${KELVOR_FUZZ_SECONDS:-60}"
cd build
ctest --output-on-failure --parallel "$(nproc)" --timeout 300
