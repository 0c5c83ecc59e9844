#!/usr/bin/env bash
# Builds the benchmarks (installing what they and their peers need when it is
# missing) and runs the one named: bash scripts/bench.sh bench_evaluators [args].
# Without a name it only builds. The test run never needs any of this.
# graph_vs_gnuplot and bat_vs_libreoffice are scripts of bench/ run on the
# programs built here.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh" bench
build="$root/build-bench"
export HOME="${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# The same optimisation as the test build, so the figures are the shipped code's.
cmake -S "$root" -B "$build" -G Ninja -DQUORBLEX_BUILD_TESTS=OFF -DQUORBLEX_BUILD_BENCH=ON \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O2 -DCMAKE_C_FLAGS_RELEASE=-O2 > /dev/null
if [ $# -eq 0 ]; then
  exec cmake --build "$build"
fi
target=$1
shift
if [ "$target" = graph_vs_gnuplot ]; then
  cmake --build "$build" --target quorblex wordhost
  exec bash "$root/bench/graph_vs_gnuplot.sh" "$build/bin" "$@"
fi
if [ "$target" = bat_vs_libreoffice ]; then
  cmake --build "$build" --target quorblex wordhost bat_replace
  exec bash "$root/bench/bat_vs_libreoffice.sh" "$build/bin" "$@"
fi
cmake --build "$build" --target "$target"
exec "$build/bin/$target" "$@"
