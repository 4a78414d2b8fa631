#!/usr/bin/env bash
# Runs every fuzz target for a while, all at once, and prints per target the
# executions, the coverage and what was found. Not run by CI (the test script
# runs each target briefly); for long runs by hand.
#
#   scripts/fuzz_all.sh [SECONDS] [WORKERS]
#     SECONDS  how long each target runs (default 600)
#     WORKERS  worker processes of the server-stream target, whose inputs
#              are the slowest (default: 1; more with -fork)
#   FUZZ_FORK="NAME:N ..."  N worker processes for other slow targets
# The corpora grow in build/fuzz/corpus/NAME from run to run; findings are
# written to build/fuzz/findings/NAME-*.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
workers="${2:-1}"
bash scripts/deps.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/morvane-ccache}"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMJ_FUZZ=ON >/dev/null
cmake --build build/fuzz -j "$(nproc)" >/dev/null

work=$(mktemp -d)
mkdir -m 700 "$work/tmp" "$work/runtime"
export TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen
# The GUI libraries keep caches for the life of the process, which a leak
# check would report at every exit; every other report stops the run. The
# fuzzer's own leak check is off too: it would run again every input that
# leaves more blocks allocated than it found, only to find nothing. Filling
# each new block and holding 256 MB of freed ones for later reuse halve the
# runs a second of the allocating targets while finding nothing the
# inputs' own size of quarantine does not.
export ASAN_OPTIONS=detect_leaks=0:max_malloc_fill_size=0:quarantine_size_mb=16 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
trap 'kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT

mkdir -p build/fuzz/findings
# Findings of earlier runs stay in the folder; only newer ones count here.
touch "$work/started"
targets=()
for bin in build/fuzz/fuzz/fuzz_*; do
  [ -f "$bin" ] && [ -x "$bin" ] || continue
  name=${bin##*/fuzz_}
  targets+=("$name")
  corpus=build/fuzz/corpus/$name
  mkdir -p "$corpus"
  seeds=()
  [ -d "fuzz/seeds/$name" ] && seeds=("fuzz/seeds/$name")
  dict=()
  [ -f "fuzz/$name.dict" ] && dict=(-dict="fuzz/$name.dict")
  # FUZZ_FORK="name:N ..." gives other slow targets N worker processes too.
  n=$workers
  [ "$name" = server_stream ] || n=1
  for pair in ${FUZZ_FORK:-}; do [ "${pair%%:*}" = "$name" ] && n=${pair##*:}; done
  fork=()
  ((n > 1)) && fork=(-fork="$n" -ignore_crashes=0)
  "$bin" -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 -detect_leaks=0 "${dict[@]}" "${fork[@]}" \
    -artifact_prefix="build/fuzz/findings/$name-" "$corpus" "${seeds[@]}" >"$work/$name.log" 2>&1 &
done
wait || true

printf '| %-16s | %12s | %8s | %7s | %7s | %7s | %7s | %s\n' target executions exec/s cov ft corpus max-len findings
printf '| %-16s | %12s | %8s | %7s | %7s | %7s | %7s | %s\n' --- --- --- --- --- --- --- ---
for name in "${targets[@]}"; do
  log="$work/$name.log"
  # A single process prints its totals at the end. A forked run prints only
  # progress lines, "#EXECS: cov: C ft: F corp: N exec/s R oom/timeout/crash:
  # a/b/c time: Ts job: J", whose rate is the last job's alone: its rate is
  # the executions over the time. Its cov and ft are counted over the merged
  # jobs, another count than a single process prints for the same corpus
  # (several times the cov, less ft): they are marked, not to be compared.
  forked=$(grep -E '^#[0-9]+: cov: ' "$log" | tail -1 || true)
  if [ -n "$forked" ]; then
    execs=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$forked")
    secs=$(sed -nE 's/.* time: ([0-9]+)s.*/\1/p' <<<"$forked")
    rate=$((execs / (${secs:-0} > 0 ? secs : 1)))
    cov=$(sed -nE 's/.* cov: ([0-9]+) .*/\1/p' <<<"$forked")"f"
    ft=$(sed -nE 's/.* ft: ([0-9]+) .*/\1/p' <<<"$forked")"f"
  else
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1 || true)
    [ -n "$execs" ] || execs=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#' || true)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1 || true)
    [ -n "$rate" ] || rate=$(grep -oE 'exec/s: [0-9]+' "$log" | tail -1 | awk '{print $2}' || true)
    cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | awk '{print $2}' || true)
    ft=$(grep -oE 'ft: [0-9]+' "$log" | tail -1 | awk '{print $2}' || true)
  fi
  corpus=build/fuzz/corpus/$name
  files=$(find "$corpus" -type f | wc -l)
  longest=$(find "$corpus" -type f -printf '%s\n' | sort -n | tail -1)
  found=$(find build/fuzz/findings -name "$name-*" -newer "$work/started" | wc -l)
  reports=$(grep -cE 'ERROR: AddressSanitizer|runtime error:|ERROR: libFuzzer' "$log" || true)
  printf '| %-16s | %12s | %8s | %7s | %7s | %7s | %7s | %s\n' "$name" "${execs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" \
    "$files" "${longest:-0}" "$found files, $reports reports"
  if ((reports > 0)); then grep -m3 -E 'ERROR: AddressSanitizer|runtime error:|ERROR: libFuzzer' "$log" | sed 's/^/    /'; fi
done
echo "(cov and ft marked f: counted by a forked run, not comparable with a single process's)"
