#!/usr/bin/env bash
# Configures and builds into ./build (or the folder given as BUILD_DIR):
# every target, or only BUILD_TARGET and what it needs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" "$@" >/dev/null
cmake --build "$build_dir" -j"$(nproc)" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
