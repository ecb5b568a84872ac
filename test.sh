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
# Fuzz targets (clang with libFuzzer, address and undefined-behaviour sanitizers): each runs over
# its kept corpus and then a few seconds of fuzzing; a crash, sanitizer report, leak or hang fails.
cd ..
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DPELMORA_FUZZ=ON
cmake --build build-fuzz
tests/fuzz/run.sh build-fuzz 4
