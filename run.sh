#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the program (Release) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build-release --target pelmora pelmora_data
exec ./build-release/pelmora "$@"
