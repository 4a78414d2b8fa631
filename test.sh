#!/usr/bin/env bash
# Builds what the tests run and runs every test: the unit and loopback tests
# under AddressSanitizer and UndefinedBehaviorSanitizer, and each fuzz target
# for a short while. FUZZ_SECONDS sets how long each fuzz target runs.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh

jobs=$(nproc)
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/morvane-ccache}"
export QT_QPA_PLATFORM=offscreen

# The fuzz targets need clang's libFuzzer. Their tree is only configured
# here: the test run builds it (the test fuzz_build), at the lowest
# priority, while the other tests wait on the game's pace, and runs each
# target once it is built.
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMJ_FUZZ=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" >/dev/null

# Sanitizer reports need only file and line: line tables instead of full
# debug information make the objects half as big and build a sixth faster.
# Every target of the default build is built, the benchmarks too, though no
# test runs them: a benchmark that no longer builds is caught here, not by
# the next person who wants its figures.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DMJ_SANITIZE=ON -DMJ_WERROR=ON \
  -DMJ_BENCH=ON -DMJ_FUZZ_BIN_DIR="$PWD/build/fuzz/fuzz" -DMJ_FUZZ_SECONDS="${FUZZ_SECONDS:-20}" >/dev/null
cmake --build build/test -j "$jobs"

cd build/test
# Most tests wait on the game's pace, timers and sockets rather than
# compute, so more of them run at once than there are cores, beside the
# fuzz build; the longest start first (their COST in tests/CMakeLists.txt).
ctest --output-on-failure -j "$((1 + (jobs < 4 ? 8 : 2 * jobs)))"
