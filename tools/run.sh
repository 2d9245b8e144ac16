#!/usr/bin/env bash
# Builds the editor and what it needs (no tests or benchmarks), then starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_TARGET=fontwright bash tools/build.sh
exec "${BUILD_DIR:-build}/fontwright"
