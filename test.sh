#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything (Debug, warnings on) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug
cmake --build build
cd build
ctest --output-on-failure -j "$(nproc)"
