#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh
# The feed decoder is fuzzed for a bounded time in a separate clang build.
bash tools/fuzz.sh "${KELVOR_FUZZ_SECONDS:-30}"
cd build
ctest --output-on-failure --parallel "$(nproc)" --timeout 300
