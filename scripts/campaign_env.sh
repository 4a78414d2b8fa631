# Sourced by the campaign scripts. Goes to the top of the tree, builds the
# sanitized test build's end-to-end tests (build/test), and makes a folder
# for this run, $work, removed when the script ends.
#
#   campaign_run DIR CMD...   runs CMD offscreen with DIR/tmp and
#                             DIR/runtime as its own TMPDIR and
#                             XDG_RUNTIME_DIR (made here), so that runs
#                             side by side share neither locks nor sockets.
cd "$(dirname "${BASH_SOURCE[0]}")/.."

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/morvane-ccache}"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMJ_SANITIZE=ON >/dev/null
cmake --build build/test -j3 --target e2e_tests >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

campaign_run() {
  local dir=$1
  shift
  mkdir -m 700 -p "$dir/tmp" "$dir/runtime"
  TMPDIR="$dir/tmp" XDG_RUNTIME_DIR="$dir/runtime" QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 "$@"
}
