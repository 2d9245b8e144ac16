#!/usr/bin/env bash
# Builds everything and runs the benchmarks: the editor's operations
# (medians of 10 repetitions), then the CPU time per pointer step in the live
# window on a real X display (Xvfb, xcb platform).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
QT_QPA_PLATFORM=offscreen ./build/tests/bench_editor \
    --benchmark_repetitions=10 --benchmark_report_aggregates_only=true \
    --benchmark_display_aggregates_only=true "$@" 2>&1 | grep -v '_mean\|_stddev\|_cv'

echo
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
chmod 700 "$runtime"
XDG_RUNTIME_DIR=$runtime xvfb-run -a -s "-screen 0 1280x1024x24" \
    env QT_QPA_PLATFORM=xcb ./build/tests/bench_window --rounds 9 --check
