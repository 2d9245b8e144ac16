#!/usr/bin/env bash
# Builds everything and runs the benchmarks (medians of 10 repetitions).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
QT_QPA_PLATFORM=offscreen ./build/tests/bench_editor \
    --benchmark_repetitions=10 --benchmark_report_aggregates_only=true \
    --benchmark_display_aggregates_only=true "$@" 2>&1 | grep -v '_mean\|_stddev\|_cv'
