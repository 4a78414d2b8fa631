#!/usr/bin/env bash
# The chaos soak for longer than the test script runs it: the sanitized
# client against the stand-in server's hostile link.
#
#   scripts/soak.sh [SECONDS] [SEED]     default an hour, seed 1
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/morvane-ccache}"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMJ_SANITIZE=ON -DMJ_WERROR=ON >/dev/null
cmake --build build/test -j "$(nproc)" --target mjclient standin-server standin-hall >/dev/null
exec bash tests/e2e/chaos_soak.sh build/test/bin "${1:-3600}" "${2:-1}"
