#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs the quick tests there (the real programs that the
# end-to-end tests start are the sanitized ones). Not part of test.sh: the
# build takes the better part of an hour on a shared machine.
#   bash scripts/sanitize.sh [ctest arguments...]    e.g. -R EqTest
# Every sanitizer report is also written to build-asan/sanitizer-logs/, since
# a test may start a program whose stderr it does not show.
# Tests that assert a time limit fail under the sanitizers' slowdown, and
# HeapForShortRun cannot see huge pages under ASan's allocator; neither is a
# memory fault.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh" test
build="$root/build-asan"
jobs="${JOBS:-3}"
flags='-O1 -g -fsanitize=address,undefined -fno-omit-frame-pointer'
cmake -S "$root" -B "$build" -G Ninja -DQUORBLEX_BUILD_TESTS=ON -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="$flags -fno-sanitize-recover=undefined" -DCMAKE_C_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS='-fsanitize=address,undefined' \
  -DCMAKE_SHARED_LINKER_FLAGS='-fsanitize=address,undefined' > /dev/null
# The build runs some of its own programs (the templates), and fontconfig keeps
# a cache for the life of a process that LeakSanitizer would call a leak.
ASAN_OPTIONS=detect_leaks=0 cmake --build "$build" -j "$jobs"
logs="$build/sanitizer-logs"
rm -rf "$logs" && mkdir -p "$logs"
cd "$build"
status=0
ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:log_path=$logs/asan" \
UBSAN_OPTIONS="print_stacktrace=1:log_path=$logs/ubsan" \
  ctest -LE large -j "$jobs" --timeout 1800 --output-on-failure "$@" || status=$?
if compgen -G "$logs/*" > /dev/null; then
  echo "sanitizer reports:"; ls "$logs"
  status=1
fi
exit "$status"
